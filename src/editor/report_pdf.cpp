/*
 * Prints a class report to a PDF, one A4 page per learner. writeReportPdf sets up the page and
 * walks the learners. paintLearner stacks each learner's page from the top with paragraph, where
 * each call returns the top of the next block, and ends with paintFamilyBars. Nothing checks that
 * the text fits the page, so a long word list runs under the bars.
 */
#include "editor/report_pdf.h"

#include "editor/family_bars.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace korivanta::editor {

namespace {

using namespace classroom;

// Draws `text` word-wrapped from `top` across the page; returns the next top.
qreal paragraph(QPainter &painter, qreal top, qreal width, const QString &text)
{
    // The height of 1e6 lets the text take as many lines as it needs. boundingRect measures the
    // wrapped text so that its bottom can be returned.
    const QRectF bounds =
        painter.boundingRect(QRectF(0, top, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    painter.drawText(bounds, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    // A gap of 0.4 of a line separates one block from the next.
    return bounds.bottom() + painter.fontMetrics().height() * 0.4;
}

QString wordsOrNone(const QStringList &words)
{
    return words.isEmpty() ? QStringLiteral("ninguna") : words.join(QStringLiteral(", "));
}

void paintLearner(QPainter &painter, const QRectF &page, const ClassReport &report, const LearnerReport &l)
{
    // Every font starts from the painter's current one; only the size and the weight change.
    QFont title = painter.font();
    title.setPointSizeF(20);
    title.setBold(true);
    QFont body = painter.font();
    body.setPointSizeF(11);
    QFont heading = body;
    heading.setBold(true);
    const qreal width = page.width();

    painter.setPen(Qt::black);
    painter.setFont(title);
    qreal top = paragraph(painter, 0, width, QStringLiteral("Avance de %1").arg(l.name));
    painter.setFont(body);
    const PlayCounts &c = l.counts;
    top = paragraph(painter, top, width,
                    QStringLiteral("Palabras jugadas: %1 (%2 jugadas). Completadas sin error: %3. Con errores: %4. "
                                   "Perdidas: %5.")
                        .arg(c.words)
                        .arg(c.plays)
                        .arg(c.completedFirstTry)
                        .arg(c.withMistakes)
                        .arg(c.lost));
    // Each section is a heading with its word count, then the words or "ninguna".
    const std::pair<WordState, QString> sections[] = {
        {WordState::Learned, QStringLiteral("Palabras aprendidas")},
        {WordState::Practising, QStringLiteral("Palabras que practica")},
        {WordState::NotSeen, QStringLiteral("Palabras sin ver todavía")},
    };
    for (const auto &[state, label] : sections) {
        const QStringList words = l.wordsIn(state, report.words);
        painter.setFont(heading);
        top = paragraph(painter, top, width, QStringLiteral("%1 (%2)").arg(label).arg(words.size()));
        painter.setFont(body);
        top = paragraph(painter, top, width, wordsOrNone(words));
    }
    painter.setFont(heading);
    top = paragraph(painter, top, width, QStringLiteral("Errores por familia de grafemas"));
    painter.setFont(body);
    // The bars get 1.6 body lines per family, cut down to what remains of the page below `top`.
    const qreal barsHeight = painter.fontMetrics().height() * 1.6 * qreal(l.familyMisses.size());
    // The bars take 80% of the page's width.
    paintFamilyBars(painter, QRectF(0, top, width * 0.8, std::min(barsHeight, page.height() - top)), l.familyMisses);
}

} // namespace

QString writeReportPdf(const ClassReport &report, const QString &path)
{
    // An empty report writes no file at all.
    if (report.learners.isEmpty())
        return QStringLiteral("No hay alumnos en el avance: no se escribió el PDF.");
    QPdfWriter writer(path);
    writer.setTitle(QStringLiteral("Avance de la clase"));
    writer.setCreator(QStringLiteral("KORIVANTA"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                     QPageLayout::Millimeter));
    // At 150 dots per inch, writer.width() and height() give, in dots, the area inside the 15 mm
    // margins, and the point sizes set in paintLearner keep their printed size.
    writer.setResolution(150);
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("No se pudo escribir el PDF «%1».").arg(QDir::toNativeSeparators(path));
    const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    for (qsizetype i = 0; i < report.learners.size(); ++i) {
        // Each learner after the first starts a new page; the first uses the page that begin
        // opened.
        if (i > 0)
            writer.newPage();
        paintLearner(painter, page, report, report.learners[i]);
    }
    // end() finishes the file, and its failure is reported like a failed begin.
    if (!painter.end())
        return QStringLiteral("No se pudo escribir el PDF «%1».").arg(QDir::toNativeSeparators(path));
    return {};
}

} // namespace korivanta::editor
