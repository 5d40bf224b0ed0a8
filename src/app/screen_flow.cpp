#include "app/screen_flow.h"

#include "app/big_screen.h"
#include "classroom/record_file.h"
#include "game/con_obj.h"
#include "game/play_recorder.h"
#include "game/window_pictures.h"
#include "media/picture_loader.h"
#include "menu/form1.h"
#include "menu/quien_juega.h"
#include "ui/fonts.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

namespace {

// Brings a shown window to the front (the offscreen platform has no stacking).
void bringToFront(QWidget &w)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    w.raise();
    w.activateWindow();
}

} // namespace

namespace korivanta {

namespace {

// Runs a piece of idle work once, right after the watched window's first paint.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QObject *parent, std::function<void()> work) : QObject(parent), m_work(std::move(work)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_work) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                auto work = std::move(m_work);
                work();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

ScreenFlow::ScreenFlow(Media media, ClassReader readClass)
    : m_media(std::move(media)), m_readClass(std::move(readClass))
{
}

ScreenFlow::ScreenFlow(std::function<Media()> makeMedia, ClassReader readClass)
    : m_makeMedia(std::move(makeMedia)), m_readClass(std::move(readClass))
{
}

ScreenFlow::~ScreenFlow() = default;

classroom::Classroom ScreenFlow::readClass() const
{
    return m_readClass ? m_readClass() : classroom::Classroom{};
}

void ScreenFlow::start()
{
    m_form1 = std::make_unique<Form1>(*this);
    centreForBigScreen(*m_form1);
    m_learners = readClass().learners;
    if (m_learners.isEmpty()) {
        showMenu();
        return;
    }
    // The learners' pictures are the game's word pictures: a missing or
    // broken one leaves its button with the name alone.
    QList<QuienJuega::Choice> choices;
    for (const classroom::Learner &l : std::as_const(m_learners)) {
        std::optional<QPixmap> picture;
        if (!l.picture.isEmpty())
            picture = media().pictures->load(l.picture);
        choices.append({l.name, picture.value_or(QPixmap())});
    }
    m_quienJuega = std::make_unique<QuienJuega>(*this, choices);
    centreForBigScreen(*m_quienJuega);
    QObject::connect(m_quienJuega.get(), &QuienJuega::chosen, m_quienJuega.get(),
                     [this](int learner) { choose(learner); });
    m_quienJuega->show();
    m_quienJuega->installEventFilter(new AfterFirstPaint(m_quienJuega.get(), [] {
        prepareFonts();
        prepareWindowPictures();
    }));
}

void ScreenFlow::choose(int learner)
{
    if (learner >= 0 && learner < m_learners.size())
        m_learner = m_learners[learner];
    else
        m_learner.reset();
    m_quienJuega->hide();
    showMenu();
}

void ScreenFlow::showMenu()
{
    m_form1->show();
    // Once the menu is on screen and waits for the learner, get the game
    // window's components, fonts and pictures ready, so that the first
    // "Aceptar" shows the game at once.
    m_form1->installEventFilter(new AfterFirstPaint(m_form1.get(), [this] {
        media();
        prepareFonts();
        prepareWindowPictures();
    }));
}

const Media &ScreenFlow::media()
{
    if (m_makeMedia) {
        m_media = m_makeMedia();
        m_makeMedia = nullptr;
    }
    return m_media;
}

void ScreenFlow::closeRecords()
{
    delete m_recorder;
    m_recorder = nullptr;
}

void ScreenFlow::showConObj()
{
    // The class is read again at each "Aceptar": the teacher may have changed
    // a switch meanwhile.
    const classroom::Classroom classroom = readClass();
    const bool made = !m_conObj;
    if (made) {
        m_conObj = std::make_unique<ConObj>(*this, media());
        centreForBigScreen(*m_conObj);
        // Only a school with a class list has learners to record.
        if (!m_learners.isEmpty())
            m_recorder = new PlayRecorder(*m_conObj);
    }
    // Without a class to read the switches stay as the window was made.
    if (made || m_readClass)
        m_conObj->setClassroomSettings(classroom.settings);
    m_conObj->setLearner(m_learner);
    if (m_learner) {
        m_conObj->setPlayHistory([id = m_learner->id] {
            QList<classroom::PlayRecord> mine;
            const QString path = classroom::recordFilePath();
            if (!QFileInfo::exists(path))
                return mine;
            classroom::RecordFile file(path);
            if (!file.open().isEmpty())
                return mine;
            for (classroom::PlayRecord &r : file.readAll())
                if (r.learnerId == id)
                    mine.append(std::move(r));
            return mine;
        });
    } else {
        m_conObj->setPlayHistory(nullptr);
    }
    if (made) {
        if (m_conObjCreated)
            m_conObjCreated(*m_conObj);
        m_conObj->Form_Load();
    }
    m_conObj->show();
    bringToFront(*m_conObj);
    m_conObj->Form_Activate();
}

void ScreenFlow::showForm1()
{
    m_form1->show();
    bringToFront(*m_form1);
}

void ScreenFlow::end()
{
    m_ended = true;
    if (m_conObj)
        m_conObj->hide();
    if (m_form1)
        m_form1->hide();
    if (m_quienJuega)
        m_quienJuega->hide();
    QGuiApplication::exit(0);
}

} // namespace korivanta
