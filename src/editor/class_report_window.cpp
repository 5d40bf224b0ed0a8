/*
 * Builds the teacher's progress window and keeps it in step with the record sources. reload()
 * collects records from m_sources, builds a ClassReport, and fills the learner list and the table.
 * Both are filled from m_report.learners in the same order, so a list row and a table row name the
 * same learner. Selection flows from the table to the list, and from the list to showLearner, with
 * signal blockers stopping loops. Import, delete and folder changes alter the files or the sources
 * and then call reload, and each writes its outcome to the status label.
 */
#include "editor/class_report_window.h"

#include "classroom/record_file.h"
#include "editor/family_bars.h"
#include "editor/report_folders_dialog.h"
#include "editor/report_pdf.h"
#include "editor/word_state_look.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace korivanta::editor {

namespace {

using namespace classroom;

QPushButton *button(const QString &text, const char *objectName, const QString &accessible, const QString &tip)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAccessibleName(accessible);
    b->setToolTip(tip);
    return b;
}

// One entry of the legend: the state's colour and mark, then its name.
QLabel *legendEntry(const WordStateLook &look)
{
    const QString name = wordStateText(look.state);
    auto *label = new QLabel(QStringLiteral("<span style=\"background:%1\">&nbsp;%2&nbsp;</span> %3")
                                 .arg(QColor(look.colour).name(), QString(QChar(look.mark)), name));
    label->setAccessibleName(QStringLiteral("%1 %2").arg(QString(QChar(look.mark)), name));
    return label;
}

} // namespace

ClassReportWindow::ClassReportWindow(RecordSources sources, QList<Learner> classList, QStringList words,
                                     QWidget *parent)
    : QWidget(parent, Qt::Window), m_sources(std::move(sources)), m_classList(std::move(classList)),
      m_words(std::move(words))
{
    setObjectName(QStringLiteral("ClassReportWindow"));
    setAccessibleName(QStringLiteral("Avance de la clase"));
    setWindowTitle(QStringLiteral("Avance de la clase"));
    auto *layout = new QVBoxLayout(this);

    auto *splitter = new QSplitter;
    m_learners = new QListWidget;
    m_learners->setObjectName(QStringLiteral("learners"));
    m_learners->setAccessibleName(QStringLiteral("Alumnos"));
    splitter->addWidget(m_learners);

    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget;
    m_table->setObjectName(QStringLiteral("wordStates"));
    m_table->setAccessibleName(QStringLiteral("Palabras de cada alumno"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No selection colour over the states' colours: the arrows move a
    // focused cell, and the learner of its row is the one chosen.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    rightLayout->addWidget(m_table, 1);
    auto *legend = new QHBoxLayout;
    auto *legendTitle = new QLabel(QStringLiteral("Leyenda:"));
    legend->addWidget(legendTitle);
    for (const WordStateLook &look : kWordStateLooks)
        legend->addWidget(legendEntry(look));
    legend->addStretch();
    rightLayout->addLayout(legend);
    m_barsTitle = new QLabel(QStringLiteral("Errores por familia de grafemas"));
    m_barsTitle->setObjectName(QStringLiteral("barsTitle"));
    rightLayout->addWidget(m_barsTitle);
    m_bars = new FamilyBars;
    m_barsTitle->setBuddy(m_bars);
    rightLayout->addWidget(m_bars);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 720});
    layout->addWidget(splitter, 1);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAccessibleName(QStringLiteral("Estado"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    auto *import = button(QStringLiteral("&Importar avance…"), "importRecords", QStringLiteral("Importar avance"),
                          QStringLiteral("Agrega el avance traído de otras computadoras: un archivo de avance o "
                                         "una carpeta con archivos de avance"));
    auto *folders = button(QStringLiteral("&Carpetas…"), "reportFolders", QStringLiteral("Carpetas del avance"),
                           QStringLiteral("Las carpetas de las que el avance lee los archivos de cada computadora"));
    m_exportPdf = button(QStringLiteral("Exportar &PDF…"), "exportPdf", QStringLiteral("Exportar PDF"),
                         QStringLiteral("Una página por alumno, para imprimir"));
    m_exportCsv = button(QStringLiteral("Exportar C&SV…"), "exportCsv", QStringLiteral("Exportar CSV"),
                         QStringLiteral("Una fila por alumno, para una hoja de cálculo"));
    auto *exportRecords =
        button(QStringLiteral("&Guardar avance de esta cuenta…"), "exportRecords",
               QStringLiteral("Guardar avance de esta cuenta"),
               QStringLiteral("Una copia del avance jugado en esta cuenta, para importarla en la computadora del "
                              "docente"));
    m_delete = button(QStringLiteral("&Borrar avance de…"), "deleteLearner", QStringLiteral("Borrar avance del alumno"),
                      QStringLiteral("Borra todas las jugadas del alumno elegido"));
    auto *close = button(QStringLiteral("Cerrar"), "close", QStringLiteral("Cerrar"), QString());
    close->setShortcut(Qt::Key_Escape);
    for (QPushButton *b : {import, folders, m_exportPdf, m_exportCsv, exportRecords, m_delete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_learners, &QListWidget::currentRowChanged, this, &ClassReportWindow::showLearner);
    // Only the new row of currentCellChanged is taken. Setting the list row then fires
    // currentRowChanged, which runs showLearner.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            m_learners->setCurrentRow(row);
    });
    // A file brought on a memory stick, or a whole folder of them.
    auto *importMenu = new QMenu(import);
    importMenu->setObjectName(QStringLiteral("importMenu"));
    // The import button carries this menu, so pressing it offers a file or a folder, and both
    // choices lead to importAsked.
    importMenu->addAction(QStringLiteral("Un &archivo de avance…"), this, [this] { importAsked(false); });
    importMenu->addAction(QStringLiteral("Una &carpeta con archivos de avance…"), this, [this] { importAsked(true); });
    import->setMenu(importMenu);
    connect(folders, &QPushButton::clicked, this, &ClassReportWindow::foldersAsked);
    connect(m_exportPdf, &QPushButton::clicked, this, &ClassReportWindow::exportPdfAsked);
    connect(m_exportCsv, &QPushButton::clicked, this, &ClassReportWindow::exportCsvAsked);
    connect(exportRecords, &QPushButton::clicked, this, &ClassReportWindow::exportRecordsAsked);
    // A refusal such as "Elija un alumno." is shown here. On success deleteLearner has already set
    // its own status.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (QString e = deleteLearner(m_learners->currentRow()); !e.isEmpty())
            setStatus(e);
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(900, 620);
    reload();
}

QString ClassReportWindow::status() const
{
    return m_status->text();
}

void ClassReportWindow::setStatus(const QString &text)
{
    m_status->setText(text);
    // The accessible description mirrors the text, so screen readers announce the status as well.
    m_status->setAccessibleDescription(text);
}

void ClassReportWindow::reload()
{
    // The selection is remembered by learner id because a learner's row can change after
    // rebuilding. The bounds check uses the previous report, which is empty on the first call.
    const QString chosen = m_learners->currentRow() >= 0 && m_learners->currentRow() < m_report.learners.size()
                               ? m_report.learners[m_learners->currentRow()].learnerId
                               : QString();
    const CollectedRecords collected = collectRecords(m_sources);
    m_report = buildClassReport(collected.records, m_classList, m_words);
    // Reasons for refused files are listed one per line. The status is empty when nothing was
    // refused.
    setStatus(collected.refused.join(u'\n'));

    // The blockers last until reload returns. Clearing and refilling therefore never calls
    // showLearner with a half-built table, and showLearner is called explicitly at the end.
    const QSignalBlocker blockList(m_learners);
    const QSignalBlocker blockTable(m_table);
    m_learners->clear();
    m_table->clear();
    m_table->setRowCount(int(m_report.learners.size()));
    m_table->setColumnCount(int(m_report.words.size()));
    m_table->setHorizontalHeaderLabels(m_report.words);
    QStringList names;
    // The first learner is the fallback and -1 means there are none. Example: the chosen learner
    // was at row 3 and now sorts to row 1, so chosenRow becomes 1. If that learner is gone, row 0
    // is used.
    int chosenRow = m_report.learners.isEmpty() ? -1 : 0;
    for (int row = 0; row < m_report.learners.size(); ++row) {
        const LearnerReport &l = m_report.learners[row];
        names << l.name;
        if (l.learnerId == chosen)
            chosenRow = row;
        for (int column = 0; column < l.words.size(); ++column) {
            const WordStateLook &look = lookOf(l.words[column]);
            // Each cell shows the state's mark on its colour with fixed black text. The state is
            // also stored as an int under UserRole, so it can be read back without interpreting
            // the mark.
            auto *cell = new QTableWidgetItem(QString(QChar(look.mark)));
            cell->setTextAlignment(Qt::AlignCenter);
            cell->setBackground(QColor(look.colour));
            cell->setForeground(Qt::black);
            const QString spoken =
                QStringLiteral("%1, %2: %3").arg(l.name, m_report.words[column], wordStateText(look.state));
            cell->setToolTip(spoken);
            cell->setData(Qt::AccessibleTextRole, spoken);
            cell->setData(Qt::UserRole, int(look.state));
            m_table->setItem(row, column, cell);
        }
    }
    m_learners->addItems(names);
    m_table->setVerticalHeaderLabels(names);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The "no plays yet" hint appears only when no refusal message is already shown, so it never
    // hides one.
    if (m_report.learners.isEmpty() && m_status->text().isEmpty())
        setStatus(QStringLiteral("Todavía no hay jugadas guardadas. Use «Importar avance…» para agregar las de otras "
                                 "computadoras."));
    // This emits nothing while the list blocker is active, which is why showLearner follows.
    m_learners->setCurrentRow(chosenRow);
    showLearner(chosenRow);
    // PDF and CSV export need at least one learner.
    const bool any = !m_report.learners.isEmpty();
    m_exportPdf->setEnabled(any);
    m_exportCsv->setEnabled(any);
}

void ClassReportWindow::showLearner(int row)
{
    // A row of -1, or one out of range, clears the bars and disables deletion.
    const bool valid = row >= 0 && row < m_report.learners.size();
    m_delete->setEnabled(valid);
    m_bars->setMisses(valid ? m_report.learners[row].familyMisses : FamilyMisses{});
    m_barsTitle->setText(valid
                             ? QStringLiteral("Errores por familia de grafemas de %1").arg(m_report.learners[row].name)
                             : QStringLiteral("Errores por familia de grafemas"));
    if (valid && m_table->currentRow() != row) {
        const QSignalBlocker block(m_table);
        // The table moves to the learner's row but keeps its current column, or column 0 when
        // currentColumn is -1. The blocker stops this from bouncing back to the list.
        m_table->setCurrentCell(row, std::max(0, m_table->currentColumn()));
    }
}

QString ClassReportWindow::importFrom(const QStringList &paths)
{
    // After the merge, reload shows the new records, and its status is then replaced by the merge
    // summary.
    const MergeResult merged = importRecords(m_sources, paths);
    reload();
    QStringList lines;
    if (!merged.error.isEmpty())
        lines << merged.error;
    else
        lines << (merged.added == 1 ? QStringLiteral("Se agregó 1 jugada.")
                                    : QStringLiteral("Se agregaron %1 jugadas.").arg(merged.added));
    lines << merged.refused;
    const QString text = lines.join(u'\n');
    setStatus(text);
    return text;
}

QString ClassReportWindow::exportPdfTo(const QString &path)
{
    const QString error = writeReportPdf(m_report, path);
    setStatus(error.isEmpty() ? QStringLiteral("Avance guardado en %1").arg(QDir::toNativeSeparators(path)) : error);
    return error;
}

QString ClassReportWindow::exportCsvTo(const QString &path)
{
    QSaveFile file(path);
    QString error;
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failure leaves
    // any existing file as it was. If open fails, the write is not attempted.
    if (!file.open(QIODevice::WriteOnly) || file.write(classReportCsv(m_report)) < 0 || !file.commit())
        error = QStringLiteral("No se pudo guardar «%1»: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    setStatus(error.isEmpty() ? QStringLiteral("Avance guardado en %1").arg(QDir::toNativeSeparators(path)) : error);
    return error;
}

QString ClassReportWindow::deleteLearner(int row, bool confirm)
{
    if (row < 0 || row >= m_report.learners.size())
        return QStringLiteral("Elija un alumno.");
    // The learner is copied because reload below replaces m_report.
    const LearnerReport learner = m_report.learners[row];
    // No is the default button, so pressing Enter deletes nothing.
    if (confirm &&
        QMessageBox::question(this, QStringLiteral("Borrar avance"),
                              QStringLiteral("¿Borrar todas las jugadas de %1 en esta computadora? No se puede "
                                             "deshacer.")
                                  .arg(learner.name),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return QStringLiteral("No se borró nada.");
    if (QString e = deleteLearnerRecords(m_sources, learner.learnerId); !e.isEmpty())
        return e;
    reload();
    // After the deletion, any remaining plays for this learner come from other computers' files in
    // the report folders. Those files can only be cleaned on each computer, so the message names
    // the command to run there.
    const LearnerReport *left = m_report.learner(learner.learnerId);
    if (left && left->counts.plays > 0)
        setStatus(QStringLiteral("Se borraron las jugadas de %1 de esta computadora. Quedan otras en los archivos de "
                                 "las carpetas del avance: bórrelas en cada computadora con «korivanta-palabras "
                                 "avance borrar %1».")
                      .arg(learner.name));
    else
        setStatus(QStringLiteral("Se borraron las jugadas de %1.").arg(learner.name));
    return {};
}

void ClassReportWindow::importAsked(bool folder)
{
    QStringList paths;
    if (folder) {
        // A chosen folder is passed as a single path, and importRecords finds the record files
        // inside it.
        const QString chosen =
            QFileDialog::getExistingDirectory(this, QStringLiteral("Importar el avance de una carpeta"));
        if (!chosen.isEmpty())
            paths << chosen;
    } else {
        paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Importar avance"), QString(),
                                              QStringLiteral("Archivos de avance (*.sqlite);;Todos los archivos (*)"));
    }
    if (!paths.isEmpty())
        importFrom(paths);
}

void ClassReportWindow::foldersAsked()
{
    // The dialog edits a copy. The folders are saved and the report rebuilt only when it is
    // accepted.
    ReportFoldersDialog dialog(m_sources.folders, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_sources.folders = dialog.folders();
    saveReportFolders(m_sources.folders);
    reload();
}

void ClassReportWindow::exportPdfAsked()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Exportar PDF"), QStringLiteral("avance-de-la-clase.pdf"), QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        exportPdfTo(path);
}

void ClassReportWindow::exportCsvAsked()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Exportar CSV"), QStringLiteral("avance-de-la-clase.csv"), QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty())
        exportCsvTo(path);
}

QString ClassReportWindow::exportRecordsTo(const QString &path)
{
    const QString error = exportRecordFile(m_sources.ownFile, path);
    setStatus(error.isEmpty() ? QStringLiteral("El avance de esta cuenta se guardó en %1.").arg(path)
                              : QStringLiteral("No se pudo guardar el avance: %1").arg(error));
    return error;
}

void ClassReportWindow::exportRecordsAsked()
{
    // The suggested name follows the pattern "avance-<computer>.sqlite", which recordFilesIn looks
    // for, so the copy is found when its folder is imported.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar avance de esta cuenta"),
                                                      QStringLiteral("avance-%1.sqlite").arg(thisComputerName()),
                                                      QStringLiteral("Avance (*.sqlite)"));
    if (!path.isEmpty())
        exportRecordsTo(path);
}

} // namespace korivanta::editor
