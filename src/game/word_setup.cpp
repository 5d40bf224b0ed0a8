// Setting up a word: the window's load, each activation, and every change of
// the data source's position.
#include "game/con_obj.h"
#include "game/data_control.h"
#include "game/grapheme_key.h"
#include "game/image_control.h"
#include "media/animation_player.h"
#include "media/picture_loader.h"
#include "media/sound_player.h"
#include "rules/category_table.h"
#include "rules/media_files.h"
#include "ui/modulo1.h"

#include <QLabel>
#include <QLineEdit>

#include <cstdio>

namespace korivanta {

// The mask of a new word: one mask character per letter, or per key when the
// word is reviewed key by key.
QString ConObj::newMask(QChar maskChar) const
{
    return m_settings.reviewByKeys ? m_keyWiseWord.mask(maskChar) : QString(m_palabra.toString().size(), maskChar);
}

void ConObj::Data1_Reposition()
{
    m_palabra = m_text2->text();
    m_label11->setText(m_text1->text());
    m_label12->setText(m_palabra.toString());
    m_keyWiseWord = KeyWiseWord(m_palabra.toString());
    m_missesInWord = 0;
    m_wordComplete = false;
    m_mascara = newMask(QLatin1Char('.'));
    setMaskBox(m_mascara);
    Modulo1::sonidoPalabra = QString();

    Recordset &words = m_data1->recordset();
    if (words.eof()) {
        m_image6->setEnabled(false);
    } else {
        m_round.begin(m_palabra.toString(), m_text1->text());
        const QString dibujo = words.fieldValue(QStringLiteral("dibujo")).toString();
        if (!dibujo.isEmpty()) {
            // A word whose picture cannot be read still plays; an old picture
            // would show the wrong thing, so the frame is left empty.
            if (const auto picture = m_media.pictures->load(dibujo)) {
                m_image4->setPicture(*picture);
            } else {
                std::fprintf(stderr, "korivanta: aviso: no se puede cargar el dibujo «%s»\n", qUtf8Printable(dibujo));
                m_image4->setPicture(QPixmap());
            }
        }
        const QString sonido = words.fieldValue(QStringLiteral("sonido")).toString();
        if (!sonido.isEmpty())
            Modulo1::sonidoPalabra = sonido;
        Modulo1::vidas = std::int32_t(m_settings.reviewByKeys ? m_keyWiseWord.keyCount() : m_palabra.toString().size());
        m_text4->setText(Modulo1::vidas.toString());
        // A new category after one that ran out makes "Siguiente" usable again.
        m_image6->setEnabled(true);
    }

    for (KeyCover *cover : m_image41)
        cover->hide();
    m_image6->hide();
}

void ConObj::Form_Load()
{
    m_data1->Refresh();
    m_marchoso2->setVisible(true);
    m_marchoso2->setAnimationFile(QString::fromUtf16(kInstructionAnimation));
    m_sndDevil1.PlaySoundFile(QString::fromUtf16(kInstructionSound));
    runCategoryQuery(false);
    m_text4->setText(Modulo1::vidas.toString());
    Modulo1::puntaje = std::int16_t(0);
    m_text3->setText(Modulo1::puntaje.toString());
    m_palabra = m_text2->text();
    m_keyWiseWord = KeyWiseWord(m_palabra.toString());
    m_mascara = newMask(QLatin1Char('_'));
    setMaskBox(m_mascara);
    m_text1->setText(QString());
    m_text2->setText(QString());
    m_text3->setText(QStringLiteral("0"));
    m_text4->setText(QString());
    m_image6->hide();
}

void ConObj::Form_Activate()
{
    m_label11->setText(m_text1->text());
    m_label12->setText(m_text2->text());
    m_frame2->hide();
    runCategoryQuery(true);
}

void ConObj::runCategoryQuery(bool setBoardTitle)
{
    const auto category = categoryFor(Modulo1::categoriaActual);
    if (!category)
        return;
    std::shared_ptr<Recordset> words = m_data1->database().OpenRecordset(categorySelect(*category));
    if (m_settings.shuffledOrder)
        words->shuffle(m_shuffle);
    // A new round of the category.
    hideRoundPanel();
    m_round.clear();
    m_practiceWords.reset();
    m_data1->setRecordset(std::move(words));
    if (setBoardTitle && category->title)
        m_label3->setText(QString::fromUtf16(category->title));
}

} // namespace korivanta
