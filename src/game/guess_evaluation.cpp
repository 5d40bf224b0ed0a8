// A press on a key of the grapheme keyboard: the key is greyed, its grapheme
// spoken and looked up in the word; a hit reveals every occurrence and scores,
// a miss costs a try, and with no try left the keyboard locks. The classroom
// switches may make the search key-wise, keep the keys still on a complete
// word and offer the answer after a number of misses.
#include "game/con_obj.h"
#include "game/grapheme_key.h"
#include "game/image_control.h"
#include "media/animation_player.h"
#include "media/sound_player.h"
#include "rules/grapheme_search.h"
#include "rules/keyboard_table.h"
#include "rules/media_files.h"
#include "ui/modulo1.h"

#include <QLineEdit>

namespace korivanta {

void ConObj::Image10_Click(int index)
{
    if (index < 0 || index >= int(kKeyboard.size()))
        return;
    if (keysStill() || keysQuiet())
        return;
    const KeyRow &key = kKeyboard[index];
    const QString g = QString::fromUtf16(key.grapheme);
    const std::int16_t hitBonus = 50;

    m_image41[key.overlay]->show();
    m_sndDevil1.PlaySoundFile(QString::fromUtf16(kKeyboardSoundFolder) + g + QStringLiteral(".wav"));

    // Letter-wise, every start of the grapheme in the word (a "p" inside a
    // "ph" too); key-wise, only the word's keys that are this key.
    QList<qsizetype> found;
    int hits = 0;
    if (m_settings.reviewByKeys) {
        hits = m_keyWiseWord.reveal(index);
    } else {
        found = graphemeOccurrences(m_palabra.toString(), g);
        hits = int(found.size());
    }
    if (hits > 0) {
        m_image73->show();
        Modulo1::puntaje = Modulo1::puntaje + Variant(hitBonus);
        m_marchoso1->setVisible(true);
        m_marchoso1->setAnimationFile(QString::fromUtf16(kHandAnimation));
        m_text3->setText(Modulo1::puntaje.toString());
        for (int hit = 0; hit < hits; ++hit) {
            Modulo1::puntaje = Modulo1::puntaje + Variant(double(hitBonus) / 2);
            m_text3->setText(Modulo1::puntaje.toString());
        }
        if (m_settings.reviewByKeys)
            m_mascara = m_keyWiseWord.mask();
        else
            for (qsizetype pos : found)
                m_mascara.replace(pos, g.size(), g);
        m_wordComplete = m_mascara == m_palabra.toString();
        if (m_wordComplete)
            m_round.completed(m_missesInWord > 0);
    } else {
        ++m_missesInWord;
        // Tries never go below 0: at the end of a record set the last word's
        // tries are kept, and a miss there must still lock the keyboard.
        if (Modulo1::vidas.toDouble() > 0)
            Modulo1::vidas = Modulo1::vidas - Variant(std::int16_t(1));
        m_text4->setText(Modulo1::vidas.toString());
        m_image74->show();
        if (Modulo1::vidas.toDouble() <= 0) {
            m_image7->show();
            for (KeyCover *cover : m_image41)
                cover->show();
        }
        if (m_settings.answerAfterMisses > 0 && m_missesInWord >= m_settings.answerAfterMisses)
            m_image7->show();
    }

    QPalette p = m_text5->palette();
    p.setColor(QPalette::Base, kMaskBoxColor);
    m_text5->setPalette(p);
    setMaskBox(m_mascara);
}

QString ConObj::maskLetters() const
{
    return m_settings.reviewByKeys ? m_keyWiseWord.letterMask() : m_mascara;
}

int ConObj::placesFound(int key) const
{
    if (key < 0 || key >= int(kKeyboard.size()))
        return 0;
    if (m_settings.reviewByKeys)
        return KeyWiseWord(m_keyWiseWord).reveal(key);
    return int(graphemeOccurrences(m_palabra.toString(), QString::fromUtf16(kKeyboard[key].grapheme)).size());
}

} // namespace korivanta
