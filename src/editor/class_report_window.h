// "Avance de la clase": the teacher's report of the class's progress. The
// learners in a list; a table of learners by words coloured by each word's
// state, with a legend; the selected learner's misses per grapheme family as
// bars; and the buttons that import records brought from other computers,
// choose the folders read, export the report as PDF or CSV and delete a
// learner's records.
#pragma once

#include "classroom/class_report.h"
#include "classroom/record_collection.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace korivanta::editor {

class FamilyBars;

class ClassReportWindow : public QWidget {
    Q_OBJECT
public:
    // The report of the records of `sources`; the learners of `classList`
    // come first and by their names; `words` are the first columns.
    ClassReportWindow(classroom::RecordSources sources, QList<classroom::Learner> classList = {},
                      QStringList words = {}, QWidget *parent = nullptr);

    // Reads the records again and shows them; the selected learner stays selected.
    void reload();
    const classroom::ClassReport &report() const { return m_report; }
    QListWidget *learnerList() const { return m_learners; }
    QTableWidget *table() const { return m_table; }
    FamilyBars *bars() const { return m_bars; }
    // What the last action or reading said (files refused, what was merged).
    QString status() const;

    // Merges record files, or the record files of folders, into the
    // teacher's imported records and shows the report again. Returns what
    // happened, in Spanish (also shown in the window).
    QString importFrom(const QStringList &paths);
    // Writes the report; returns why it failed, or empty.
    QString exportPdfTo(const QString &path);
    QString exportCsvTo(const QString &path);
    // A copy of this account's record file, for the teacher's computer.
    QString exportRecordsTo(const QString &path);
    // Deletes the records of the learner shown in `row`; `confirm` false
    // skips the question (tests). Returns why it did not, or empty.
    QString deleteLearner(int row, bool confirm = true);

private:
    void showLearner(int row);
    void setStatus(const QString &text);
    void importAsked(bool folder);
    void foldersAsked();
    void exportPdfAsked();
    void exportCsvAsked();
    void exportRecordsAsked();

    classroom::RecordSources m_sources;
    QList<classroom::Learner> m_classList;
    QStringList m_words;
    classroom::ClassReport m_report;
    QListWidget *m_learners = nullptr;
    QTableWidget *m_table = nullptr;
    FamilyBars *m_bars = nullptr;
    QLabel *m_barsTitle = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_exportPdf = nullptr;
    QPushButton *m_exportCsv = nullptr;
};

} // namespace korivanta::editor
