// A filter that serves one window sees the key presses of every widget in
// that window, those added after it was installed included, and none of
// another window's; pointer moves over widgets that do not track the pointer
// reach it through the window.
#include "ui/window_event_filter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using namespace korivanta;

namespace {

// Records the watched object of each key press and counts mouse moves. Returning false lets every
// event go on to its receiver, so the filter changes nothing that the test clicks.
class Recorder : public QObject {
public:
    QList<QObject *> keysOn;
    int moves = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keysOn << watched;
        if (event->type() == QEvent::MouseMove)
            ++moves;
        return false;
    }
};

} // namespace

class TestWindowEventFilter : public QObject {
    Q_OBJECT
private slots:
    // Each row names the widget to press a key on and whether the filter must record it. The last
    // two rows belong to the other window.
    void keysOfTheWindowOnly_data()
    {
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<bool>("seen");
        QTest::newRow("the window") << "window" << true;
        QTest::newRow("a child made before") << "before" << true;
        QTest::newRow("a child made after") << "after" << true;
        QTest::newRow("a grandchild made after") << "grandchild" << true;
        QTest::newRow("a child moved in from elsewhere") << "moved in" << true;
        QTest::newRow("another window") << "other" << false;
        QTest::newRow("a dialog's widget") << "other child" << false;
    }
    void keysOfTheWindowOnly()
    {
        QFETCH(QString, receiver);
        QFETCH(bool, seen);
        QWidget window, other;
        // before exists before the filter is installed. after, the box with its grandchild, and
        // the reparented wanderer all join later, which covers each way a widget can enter the
        // window.
        auto *before = new QLineEdit(&window);
        auto *otherChild = new QLineEdit(&other);
        auto *wanderer = new QLineEdit(&other);
        Recorder recorder;
        filterWindowEvents(window, recorder);
        auto *after = new QLineEdit(&window);
        auto *box = new QWidget(&window);
        auto *grandchild = new QLineEdit(box);
        wanderer->setParent(&window);
        const QHash<QString, QWidget *> widgets{{"window", &window},        {"before", before},     {"after", after},
                                                {"grandchild", grandchild}, {"moved in", wanderer}, {"other", &other},
                                                {"other child", otherChild}};
        QWidget *target = widgets.value(receiver);
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key_A);
        QCOMPARE(recorder.keysOn.contains(target), seen);
        // There is exactly one record when the press is seen, so the press is not recorded a
        // second time on an ancestor such as the window itself.
        QCOMPARE(recorder.keysOn.size(), seen ? 1 : 0);
    }

    void movesOverUntrackedWidgetsReachTheFilter()
    {
        QWidget window;
        window.resize(200, 100);
        auto *child = new QWidget(&window);
        child->setGeometry(0, 0, 200, 100);
        // Without tracking, the child is sent moves only while a mouse button is down, and none is
        // down here.
        QVERIFY(!child->hasMouseTracking());
        Recorder recorder;
        filterWindowEvents(window, recorder);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(child, QPoint(10, 10));
        QTest::mouseMove(child, QPoint(50, 60));
        // At least one: the test does not fix how many of the two moves arrive.
        QVERIFY(recorder.moves >= 1);
    }

    void endsWithTheFilter()
    {
        QWidget window;
        auto *recorder = new Recorder;
        // The first filter is installed and deleted before a second one is installed on the same
        // window.
        filterWindowEvents(window, *recorder);
        delete recorder;
        Recorder second;
        filterWindowEvents(window, second);
        auto *after = new QLineEdit(&window); // joining after must not reach a filter gone
        QTest::keyClick(after, Qt::Key_A);
        QTest::keyClick(&window, Qt::Key_A);
        // Both presses reach the second filter, each once and in order.
        QCOMPARE(second.keysOn, (QList<QObject *>{after, &window}));
    }
};

QTEST_MAIN(TestWindowEventFilter)
#include "tst_window_event_filter.moc"
