// con_obj: the game window. The window and its controls are the game's state:
// each handler reads and writes the controls' properties in turn.
#pragma once

#include "classroom/classroom.h"
#include "classroom/leitner.h"
#include "classroom/play_record.h"
#include "game/round_result.h"
#include "media/media.h"
#include "rules/chart_table.h"
#include "rules/classroom_settings.h"
#include "rules/key_wise_word.h"
#include "rules/keyboard_table.h"
#include "rules/variant.h"
#include "ui/screen_window.h"

#include <QColor>
#include <QRandomGenerator>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korivanta {

class AnimationPlayer;
class ChartArea;
class DataControl;
class GraphemeKey;
class ImageControl;
class KeyCover;
class KeyFocus;
class RoundPanel;
class Screens;
class SoundPlayer;

class ConObj : public ScreenWindow {
    Q_OBJECT
public:
    ConObj(Screens &flow, const Media &media, QWidget *parent = nullptr);
    ~ConObj() override;

    // The teacher's classroom switches. The key-wise review and its tries
    // apply from the next word set up; the others at once.
    void setClassroomSettings(const ClassroomSettings &settings);
    const ClassroomSettings &classroomSettings() const { return m_settings; }
    // Who is playing: a learner of the class list, or nobody (a guest, or a
    // school without a class list: nothing is recorded).
    void setLearner(std::optional<classroom::Learner> learner) { m_learner = std::move(learner); }
    const std::optional<classroom::Learner> &learner() const { return m_learner; }
    // Where the learner's earlier plays are read (for practice); none without a learner.
    using PlayHistory = std::function<QList<classroom::PlayRecord>()>;
    void setPlayHistory(PlayHistory history) { m_playHistory = std::move(history); }
    const PlayHistory &playHistory() const { return m_playHistory; }
    // Where the shuffled order of a category's words is drawn from (seeded
    // from the system's generator unless a test gives its own).
    void setShuffleGenerator(const QRandomGenerator &generator) { m_shuffle = generator; }

    // Word setup.
    void Form_Load();
    void Form_Activate();
    void Data1_Reposition();

    // The grapheme keyboard.
    void Image10_Click(int index);

    // Completion and short-lived feedback.
    void Marchoso1_AnimationEnd(int reserved);
    void Command1_Click();
    void Image1_MouseMove();
    void Image10_MouseMove(int index);
    void Form_MouseMove(float x, float y);

    // Navigation.
    void Image2_Click();
    void Image6_Click();
    void Image7_Click();
    void Image40_Click();

    // The end of a round: its panel, and the rounds that follow from it.
    void RoundPanel_Practicar();
    void RoundPanel_OtraVez();
    void RoundPanel_Volver();
    void RoundPanel_Close();

    // The grapheme panel.
    void Image5_Click();
    void Command38_Click();
    void Image75_Click(int index);

    const Variant &palabra() const { return m_palabra; }
    const QString &mascara() const { return m_mascara; }
    // The mask letter by letter, lined up with the word (mascara itself has
    // one place per key when the word is reviewed key by key).
    QString maskLetters() const;
    // How many places of the word a press on `key` finds, as the keyboard's
    // handler searches.
    int placesFound(int key) const;
    DataControl &data1() { return *m_data1; }

    // What the keyboard, the spoken feedback and accessibility reach: the
    // controls by what they are, and the values the board shows.
    GraphemeKey *keyButton(int key) const { return m_image10[key]; }
    KeyCover *keyCover(int overlay) const { return m_image41[overlay]; }
    ChartArea *chartArea(int area) const { return m_image75[area]; }
    bool keyUsed(int key) const;                           // its grey cover shows
    ImageControl *pointerArea() const { return m_image1; } // behind the round buttons
    ImageControl *soundButton() const { return m_image2; }
    ImageControl *wordPicture() const { return m_image4; }
    ImageControl *chartButton() const { return m_image5; }
    ImageControl *nextButton() const { return m_image6; }
    ImageControl *answerButton() const { return m_image7; }
    ImageControl *backButton() const { return m_image40; }
    // Sonido, Grafemario, Siguiente, Respuesta, Volver: in their Tab order.
    std::array<ImageControl *, 5> roundButtons() const;
    ImageControl *completionPanel() const { return m_picture1; }
    QPushButton *completionButton() const { return m_command1; } // "wali"
    QFrame *chartPanel() const { return m_frame2; }
    ImageControl *chartPicture() const { return m_image3; }
    QPushButton *chartBackButton() const { return m_command38; }
    AnimationPlayer *instructions() const { return m_marchoso2; }
    bool chartShown() const;
    bool completionShown() const;
    QString currentWord() const { return m_palabra.toString(); }
    QString maskText() const;         // the word box, as shown
    QString scoreText() const;        // Puntos
    QString spanishWord() const;      // the board's word in Spanish
    QString completedSpanish() const; // the completion panel's two words
    QString completedAymara() const;
    KeyFocus *keyFocus() const { return m_keyFocus; }
    // The current word's misses so far, and whether a guess revealed all of it.
    int missesInWord() const { return m_missesInWord; }
    bool wordComplete() const { return m_wordComplete; }
    // The words of the round being played (or just ended) and how each ended.
    const RoundResult &round() const { return m_round; }
    RoundPanel *roundPanel() const { return m_roundPanel; } // made when it first shows
    bool roundPanelShown() const;
    // The learner's words due today, in the practice schedule's order; none
    // without a learner.
    QList<classroom::DueWord> dueWordsToday() const;

signals:
    // Each after the handler of the click that caused it, in the order the
    // handlers run.
    void wordSetUp();         // the data source moved: a word, or the end of the category, is on the board
    void keyPressed(int key); // a key of the keyboard was clicked
    void wordShown();         // Siguiente: the next word, or the end of the category
    void wordCompleted();     // the hand animation ended on a whole word: the completion panel shows
    void wordLost();          // Respuesta: the answer of a word whose tries ran out
    void completionClosed();  // the completion panel gave way
    void chartOpened();
    void chartClosed();
    void roundEnded(); // Siguiente at the end of a round showed the round's panel

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The word box's background, from the start and after each key press.
    static constexpr QColor kMaskBoxColor{192, 255, 192};
    // Laid over Siguiente or Respuesta while a click on it does nothing.
    static constexpr QColor kIdleButtonGrey{128, 128, 128, 170};

    void buildControls();
    void buildKeyboard();
    void buildCompletionPanel();
    void buildGraphemePanel();
    void stackControls();
    void runCategoryQuery(bool setBoardTitle);
    void setMaskBox(const QString &text);
    QString newMask(QChar maskChar) const;
    // The keyboard takes no guess: the word is complete and the teacher wants
    // the keys still until the next word.
    bool keysStill() const { return m_settings.keyboardStillAfterCompletion && m_wordComplete; }
    bool buttonIdle(const ImageControl *button) const;
    // The round's panel comes at the end of a round: for a learner, or for
    // everyone with the teacher's switch.
    bool endPanelWanted() const { return m_learner.has_value() || m_settings.endPanel; }
    // The keyboard takes no guess: the round's panel shows, or the board is
    // empty at the end with the teacher's switch.
    bool keysQuiet() const;
    void buildRoundPanel();
    void showRoundPanel();
    void hideRoundPanel();
    // A new round: the score from 0, the practice words or the category.
    void startPracticeRound();
    void restartScore();

    Screens &m_flow;
    Media m_media;
    SoundPlayer &m_sndDevil1;
    std::unique_ptr<DataControl> m_data1;
    QPixmap m_background;

    // Form-level variables.
    Variant m_palabra;
    QString m_mascara;

    // The classroom switches and what they keep for the current word.
    ClassroomSettings m_settings;
    std::optional<classroom::Learner> m_learner;
    PlayHistory m_playHistory;
    QRandomGenerator m_shuffle{QRandomGenerator::global()->generate()};
    KeyWiseWord m_keyWiseWord; // the word key by key, for the key-wise review
    int m_missesInWord = 0;
    bool m_wordComplete = false; // a guess revealed the whole word
    RoundResult m_round;
    // The words of the practice round being played; none in a category round.
    std::optional<QList<classroom::DueWord>> m_practiceWords;

    // Controls, by their names.
    ImageControl *m_image1, *m_image2, *m_image4, *m_image5, *m_image6, *m_image7, *m_image40;
    ImageControl *m_image73, *m_image74, *m_image3;
    std::array<GraphemeKey *, kKeyboard.size()> m_image10{};
    std::array<KeyCover *, kKeyboard.size()> m_image41{};
    std::array<ChartArea *, kChart.size()> m_image75{};
    QLabel *m_label1, *m_label3, *m_label11, *m_label12;
    QLineEdit *m_text1, *m_text2, *m_text3, *m_text4, *m_text5;
    ImageControl *m_picture1;
    QWidget *m_data1Widget;
    QFrame *m_frame2;
    QPushButton *m_command1, *m_command38;
    AnimationPlayer *m_marchoso1, *m_marchoso2;
    KeyFocus *m_keyFocus = nullptr;
    RoundPanel *m_roundPanel = nullptr;
};

} // namespace korivanta
