// The two windows and how the program moves between them: the menu Form1 is
// made and shown at start; the game window con_obj is made by the first
// "Aceptar" (its Form_Load runs then) and afterwards only hidden and shown,
// with Form_Activate at every showing. Closing either window ends the program.
//
// With a class list, "¿Quién juega?" comes before the menu: the learner
// chosen there plays, and what they play is recorded; the class (its list and
// the teacher's switches) is read again at each "Aceptar".
//
// Start-up does nothing the menu does not need: the outside components (the
// sound player and its connection to the sound server, the drive's folder),
// the game window's fonts and its pictures are made ready once the menu has
// been painted, while it waits for the learner.
#pragma once

#include "classroom/classroom.h"
#include "media/media.h"
#include "ui/screens.h"

#include <functional>
#include <memory>
#include <optional>

namespace korivanta {

class ConObj;
class Form1;
class PlayRecorder;
class QuienJuega;

class ScreenFlow : public Screens {
public:
    // Reads the school's class (an empty one when it has none).
    using ClassReader = std::function<classroom::Classroom()>;

    explicit ScreenFlow(Media media, ClassReader readClass = {});
    // The components are made by `makeMedia` once the menu is on screen, or by
    // the first "Aceptar" if that comes first (or at start, for the learners'
    // pictures, when there is a class list).
    explicit ScreenFlow(std::function<Media()> makeMedia, ClassReader readClass = {});
    ~ScreenFlow();

    void start();               // program start: show "¿Quién juega?" or, without a class list, Form1
    void showConObj() override; // show the game window, making it the first time
    void showForm1() override;  // show the menu again
    void end() override;        // end the program at once

    Form1 &form1() { return *m_form1; }
    QuienJuega *quienJuega() { return m_quienJuega.get(); } // null without a class list
    // The learner chosen in "¿Quién juega?"; nobody for a guest or without a class list.
    const std::optional<classroom::Learner> &learner() const { return m_learner; }
    // What records the learner's play: null until the first "Aceptar", and without a class list.
    PlayRecorder *recorder() { return m_recorder; }
    // Writes what is still waiting and closes the record file, so that the
    // file alone holds every word played: for the end of the program, which
    // ends at once and runs no destructor.
    void closeRecords();
    ConObj *conObj() { return m_conObj.get(); } // null until the first "Aceptar"
    bool hasEnded() const { return m_ended; }
    const Media &media(); // makes the components the first time

    // Runs on the game window right after it is made, before its load (tests
    // use it to watch the window's first moments).
    void setConObjCreatedHook(std::function<void(ConObj &)> hook) { m_conObjCreated = std::move(hook); }

private:
    void showMenu();
    void choose(int learner);
    classroom::Classroom readClass() const;

    std::function<Media()> m_makeMedia; // empty once the components are made
    Media m_media;
    ClassReader m_readClass;
    QList<classroom::Learner> m_learners; // as "¿Quién juega?" shows them
    std::optional<classroom::Learner> m_learner;
    std::unique_ptr<QuienJuega> m_quienJuega;
    std::unique_ptr<Form1> m_form1;
    PlayRecorder *m_recorder = nullptr; // owned by the game window
    std::unique_ptr<ConObj> m_conObj;
    bool m_ended = false;
    std::function<void(ConObj &)> m_conObjCreated;
};

} // namespace korivanta
