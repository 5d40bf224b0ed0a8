/*
 * The editor's main window: a list of the school's own words, optionally together with the game's
 * package words, that can be filtered by category and searched, with buttons to add, edit, delete,
 * export and import word packs and to open the class list, the classroom settings and the class
 * report. reload() reads the store into SchoolWordsModel, SchoolWordsFilter sits between it and
 * the tree view, and selections are mapped back to source rows whose id is 0 for a word that is
 * not the school's. A file system watcher, debounced by a 200 ms single-shot timer, calls
 * schoolChanged(), which reloads only when the store's words differ from those last shown.
 * m_notWritable, worked out once at construction, disables every action that writes.
 */
#include "editor/editor_window.h"

#include "editor/class_report_window.h"
#include "editor/class_window.h"
#include "editor/classroom_settings_dialog.h"
#include "editor/lock_wait_dialog.h"
#include "editor/school_words_filter.h"
#include "editor/school_words_model.h"
#include "editor/word_form.h"
#include "wordstore/class_pack.h"
#include "wordstore/classroom_store.h"
#include "wordstore/import_counts.h"
#include "wordstore/word_pack.h"
#include "wordstore/word_picture.h"
#include "wordstore/word_voice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace korivanta::editor {

namespace {

// Sets the object name, by which a widget can be found with findChild, and the name a screen
// reader speaks, together.
void name(QWidget *widget, const char *objectName, const QString &accessible)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    widget->setAccessibleName(accessible);
}

} // namespace

// Walks up from schoolDir to the nearest path that exists, e.g. a missing /srv/k/school under an
// existing /srv/k checks /srv/k; the loop stops at the root because the root is its own
// absolutePath(). Returns empty when writing looks possible, otherwise a message naming the USER
// variable, or "USUARIO" when it is unset.
QString schoolNotWritable(const wordstore::StorePaths &paths)
{
    QString folder = paths.schoolDir;
    while (!QFileInfo::exists(folder) && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    // The nearest existing folder must be a folder this user may write in
    // (a file in the way makes the school's folder impossible too).
    bool writable = QFileInfo(folder).isDir() && QFileInfo(folder).isWritable();
    // A file that exists but cannot be written blocks writing even in a writable folder; a missing
    // file does not, since it can still be created.
    for (const QString &file : {paths.schoolDatabase(), paths.composedDatabase(), paths.schoolDriveC()})
        if (QFileInfo::exists(file) && !QFileInfo(file).isWritable())
            writable = false;
    if (writable)
        return {};
    return QStringLiteral("Su usuario no puede guardar palabras: un administrador debe agregarlo al grupo «korivanta» "
                          "(sudo adduser %1 korivanta).")
        .arg(qEnvironmentVariable("USER", QStringLiteral("USUARIO")));
}

// m_notWritable is computed only here, so a permission change while the window is open takes
// effect at the next start.
EditorWindow::EditorWindow(wordstore::SchoolStore &store, QWidget *parent)
    : QMainWindow(parent), m_store(store), m_notWritable(schoolNotWritable(store.paths()))
{
    name(this, "EditorWindow", QStringLiteral("Editor de palabras"));
    // Shown with the program's name after it: "Palabras de la escuela — Editor de palabras KORIVANTA".
    setWindowTitle(QStringLiteral("Palabras de la escuela"));
    auto *central = new QWidget;
    name(central, "central", QStringLiteral("Palabras de la escuela"));
    auto *layout = new QVBoxLayout(central);

    m_banner = new QLabel(m_notWritable);
    name(m_banner, "notWritable", QStringLiteral("Aviso"));
    m_banner->setAccessibleDescription(m_notWritable);
    m_banner->setWordWrap(true);
    m_banner->setStyleSheet(QStringLiteral("background: #fff0c0; color: #602000; padding: 6px;"));
    // The banner takes space only when there is a message.
    m_banner->setVisible(!m_notWritable.isEmpty());
    layout->addWidget(m_banner);

    auto *filters = new QHBoxLayout;
    auto *filterLabel = new QLabel(QStringLiteral("Categoría:"));
    name(filterLabel, "filterLabel", QStringLiteral("Categoría"));
    m_filter = new QComboBox;
    name(m_filter, "categoryFilter", QStringLiteral("Filtrar por categoría"));
    // "Todas" carries an empty string as data, which applyFilter() hands to the filter as the
    // category.
    m_filter->addItem(QStringLiteral("Todas"), QString());
    for (const QString &key : wordstore::categoryKeys())
        m_filter->addItem(categoryText(key), key);
    filterLabel->setBuddy(m_filter);
    m_search = new QLineEdit;
    name(m_search, "search", QStringLiteral("Buscar"));
    m_search->setPlaceholderText(QStringLiteral("Buscar palabra…"));
    m_search->setClearButtonEnabled(true);
    m_showPackage = new QCheckBox(QStringLiteral("Mostrar también las palabras del juego"));
    name(m_showPackage, "showPackage", QStringLiteral("Mostrar también las palabras del juego"));
    filters->addWidget(filterLabel);
    filters->addWidget(m_filter);
    filters->addWidget(m_search, 1);
    filters->addWidget(m_showPackage);
    layout->addLayout(filters);

    // The model resolves a word's picture and sound file names into local paths through the store.
    m_words = new SchoolWordsModel([this](const QString &file) { return m_store.localFile(file); }, this);
    m_filtered = new SchoolWordsFilter(this);
    m_filtered->setSourceModel(m_words);
    m_list = new QTreeView;
    name(m_list, "words", QStringLiteral("Palabras"));
    m_list->setModel(m_filtered);
    m_list->setRootIsDecorated(false);
    // Extended selection lets several words be exported or deleted at once.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setIconSize(wordstore::frameSize() / 3);
    // Sorting stays off so the view keeps the model's order, which selectedRows() relies on when
    // it sorts by view row.
    m_list->setSortingEnabled(false);
    layout->addWidget(m_list, 1);

    m_status = new QLabel;
    name(m_status, "status", QStringLiteral("Estado"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("&Agregar"));
    name(m_add, "add", QStringLiteral("Agregar"));
    m_edit = new QPushButton(QStringLiteral("&Editar"));
    name(m_edit, "edit", QStringLiteral("Editar"));
    m_delete = new QPushButton(QStringLiteral("&Borrar"));
    name(m_delete, "remove", QStringLiteral("Borrar"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    m_export = new QPushButton(QStringLiteral("E&xportar paquete…"));
    name(m_export, "exportPack", QStringLiteral("Exportar paquete"));
    m_export->setToolTip(QStringLiteral("Guarda las palabras elegidas, con sus dibujos y sonidos, en un archivo "
                                        ".korivanta para llevarlas a otras computadoras"));
    m_import = new QPushButton(QStringLiteral("&Importar paquete…"));
    name(m_import, "importPack", QStringLiteral("Importar paquete"));
    m_import->setToolTip(QStringLiteral("Agrega a la escuela las palabras de un archivo .korivanta"));
    m_classReport = new QPushButton(QStringLiteral("A&vance de la clase…"));
    name(m_classReport, "classReport", QStringLiteral("Avance de la clase"));
    m_classReport->setToolTip(QStringLiteral("Lo que aprendió cada alumno: sus palabras y sus errores"));
    buttons->addWidget(m_export);
    buttons->addWidget(m_import);
    layout->addLayout(buttons);

    // The class list and the classroom switches, kept with the words, and
    // what the class learned.
    auto *classroomButtons = new QHBoxLayout;
    auto *classList = new QPushButton(QStringLiteral("C&lase…"));
    name(classList, "classList", QStringLiteral("Clase"));
    classList->setToolTip(QStringLiteral("Los niños y niñas de la clase, con su nombre y su dibujo"));
    auto *classroomSettings = new QPushButton(QStringLiteral("Aj&ustes del aula…"));
    name(classroomSettings, "classroomSettingsButton", QStringLiteral("Ajustes del aula"));
    classroomSettings->setToolTip(QStringLiteral("Cómo se comporta el juego en la clase"));
    classroomButtons->addWidget(classList);
    classroomButtons->addWidget(classroomSettings);
    classroomButtons->addWidget(m_classReport);
    classroomButtons->addStretch();
    layout->addLayout(classroomButtons);
    // Each click builds a fresh modal dialog over the store, so it reads the current class and
    // settings; nothing in this window is reloaded afterwards.
    connect(classList, &QPushButton::clicked, this, [this] {
        ClassWindow window(m_store, this);
        window.exec();
    });
    connect(classroomSettings, &QPushButton::clicked, this, [this] {
        ClassroomSettingsDialog dialog(m_store, this);
        dialog.exec();
    });
    setCentralWidget(central);
    resize(760, 560);

    connect(m_filter, &QComboBox::currentIndexChanged, this, &EditorWindow::applyFilter);
    connect(m_search, &QLineEdit::textChanged, this, &EditorWindow::applyFilter);
    // Package words are read only while the box is checked, so toggling it needs a full reload
    // rather than a filter change.
    connect(m_showPackage, &QCheckBox::toggled, this, &EditorWindow::reload);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &EditorWindow::updateButtons);
    connect(m_list, &QTreeView::doubleClicked, this, &EditorWindow::editWord);
    connect(m_add, &QPushButton::clicked, this, &EditorWindow::addWord);
    connect(m_edit, &QPushButton::clicked, this, &EditorWindow::editWord);
    // The lambda calls deleteSelected() with its default argument; connected directly, clicked()'s
    // bool would arrive as `confirm`.
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(m_export, &QPushButton::clicked, this, &EditorWindow::exportPackAsked);
    connect(m_import, &QPushButton::clicked, this, &EditorWindow::importPackAsked);
    connect(m_classReport, &QPushButton::clicked, this, &EditorWindow::openClassReport);

    // The store gets a callback asking the dialog whether to keep waiting for the store's lock
    // after waitedMs milliseconds; it holds a raw pointer, which is why the destructor clears it.
    m_lockWait = std::make_unique<LockWaitDialog>(this);
    m_store.setLockWait([wait = m_lockWait.get()](qint64 waitedMs) { return wait->keepWaiting(waitedMs); });
    m_watcher = new QFileSystemWatcher(this);
    m_changed = new QTimer(this);
    m_changed->setSingleShot(true);
    m_changed->setInterval(200);
    // Every change restarts the 200 ms timer, so a burst of changes, such as a write followed by a
    // rename, gives one schoolChanged().
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_changed, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_changed, qOverload<>(&QTimer::start));
    connect(m_changed, &QTimer::timeout, this, &EditorWindow::schoolChanged);
    // The first reload() also sets up the watches through watchSchool().
    reload();
}

EditorWindow::~EditorWindow()
{
    // Cleared before m_lockWait is destroyed, so the store never calls into a deleted dialog.
    m_store.setLockWait({});
}

// The first call creates the report window from the saved report folders and the learners of the
// school's class; later calls reload that window and bring it to the front. It deletes itself when
// closed, and it is returned so the caller can work with it.
ClassReportWindow *EditorWindow::openClassReport()
{
    if (!m_reportWindow) {
        classroom::RecordSources sources;
        sources.folders = classroom::savedReportFolders();
        m_reportWindow = new ClassReportWindow(sources, wordstore::readClassroom(m_store.paths()).learners, {}, this);
        m_reportWindow->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        m_reportWindow->reload();
    }
    m_reportWindow->show();
    m_reportWindow->raise();
    m_reportWindow->activateWindow();
    return m_reportWindow;
}

void EditorWindow::watchSchool()
{
    // The database is replaced by a rename into the school's folder, which
    // the folder's watch sees; an in-place write is seen on the file.
    QStringList wanted;
    QString folder = m_store.paths().schoolDir;
    // A watch needs an existing path, so this climbs to the nearest existing folder, stopping on
    // an empty string or where dir().path() gives the same path back.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir() && QFileInfo(folder).dir().path() != folder)
        folder = QFileInfo(folder).dir().path();
    wanted << folder;
    // The database is watched only once it exists; its creation changes the folder, and the next
    // watchSchool() adds it.
    if (QFileInfo::exists(m_store.paths().schoolDatabase()))
        wanted << m_store.paths().schoolDatabase();
    // Only the difference is applied: stale paths are dropped and new ones added, so calling this
    // after every change never doubles a watch.
    QStringList watched = m_watcher->files() + m_watcher->directories();
    for (const QString &path : watched)
        if (!wanted.contains(path))
            m_watcher->removePath(path);
    for (const QString &path : wanted)
        if (!watched.contains(path))
            m_watcher->addPath(path);
}

void EditorWindow::schoolChanged()
{
    // Watches again first, since a rename that replaced the database also drops the watch on the
    // old file.
    watchSchool();
    QString error;
    const QList<wordstore::SchoolWord> school = m_store.schoolWords(&error);
    // Skipping the reload here leaves the view and its selection untouched; a read error always
    // reloads so the error is shown.
    if (error.isEmpty() && school == m_shownSchool)
        return; // a change of this window's own, already shown, or none
    reload();
}

void EditorWindow::reload()
{
    // The chosen school ids are remembered before the model is reset; rows with id 0, the package
    // words, are not chosen again.
    const QList<qint64> chosen = selectedSchoolIds();
    QStringList problems;
    QString error;
    QList<wordstore::Word> package;
    if (m_showPackage->isChecked()) {
        package = m_store.packageWords(&error);
        if (!error.isEmpty())
            problems << error;
    }
    const QList<wordstore::SchoolWord> school = m_store.schoolWords(&error);
    if (!error.isEmpty())
        problems << error;
    m_words->setWords(package, school);
    QItemSelection keep;
    // The kept selection is built in source rows spanning every column, then mapped through the
    // filter to view rows.
    for (int row = 0; row < m_words->rowCount(); ++row)
        if (chosen.contains(m_words->id(row)))
            keep.select(m_words->index(row, 0), m_words->index(row, SchoolWordsModel::ColumnCount - 1));
    m_list->selectionModel()->select(m_filtered->mapSelectionFromSource(keep), QItemSelectionModel::Select);
    // What schoolChanged() compares a fresh read against.
    m_shownSchool = school;
    watchSchool();
    m_list->header()->resizeSections(QHeaderView::ResizeToContents);
    // Shows the read errors, one per line, or else the count of the school's own words.
    m_status->setText(problems.isEmpty()
                          ? (school.isEmpty() ? QStringLiteral("La escuela todavía no tiene palabras propias.")
                                              : QStringLiteral("La escuela tiene %1.")
                                                    .arg(wordstore::wordCount(school.size(), QStringLiteral("propia"))))
                          : problems.join(QLatin1Char('\n')));
    m_status->setAccessibleDescription(m_status->text());
    // Runs last so the filter and the buttons follow the new rows.
    applyFilter();
}

void EditorWindow::applyFilter()
{
    // A word filtered out is no longer chosen: the filter drops it from the
    // list and from the selection.
    m_filtered->setCategory(m_filter->currentData().toString());
    // Trimmed so stray spaces typed around a word do not hide it.
    m_filtered->setSearch(m_search->text().trimmed());
    updateButtons();
}

// Returns source rows in the order they appear in the view: the selected indexes are sorted by
// view row first and only then mapped to the source.
QList<int> EditorWindow::selectedRows() const
{
    QList<int> rows;
    QModelIndexList selected = m_list->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &index : selected)
        rows << m_filtered->mapToSource(index).row();
    return rows;
}

// Package words have id 0 and are left out, so the result holds only words the school can change.
QList<qint64> EditorWindow::selectedSchoolIds() const
{
    QList<qint64> ids;
    for (const int row : selectedRows())
        if (const qint64 id = m_words->id(row); id != 0)
            ids << id;
    return ids;
}

void EditorWindow::updateButtons()
{
    const bool writable = m_notWritable.isEmpty();
    const QList<qint64> ids = selectedSchoolIds();
    const qsizetype selected = selectedRows().size();
    // True only when every selected row is a school word; e.g. two school words and one package
    // word give ids 2 and selected 3, which turns Editar and Borrar off while Exportar stays on.
    const bool onlySchool = ids.size() == selected;
    m_add->setEnabled(writable);
    m_edit->setEnabled(writable && ids.size() == 1 && onlySchool);
    m_delete->setEnabled(writable && !ids.isEmpty() && onlySchool);
    m_export->setEnabled(selected > 0);
    m_import->setEnabled(writable);
}

// Clears the selection, then chooses the first visible school word whose Aymara column equals
// nomAy; a word hidden by the filter or coming from the package is not found, and false is
// returned with nothing chosen.
bool EditorWindow::selectWord(const QString &nomAy)
{
    m_list->clearSelection();
    for (int row = 0; row < m_filtered->rowCount(); ++row) {
        const QModelIndex index = m_filtered->index(row, SchoolWordsModel::ColAymara);
        if (index.data().toString() == nomAy && index.data(SchoolWordsModel::IdRole).toLongLong() != 0) {
            m_list->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            m_list->setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

void EditorWindow::addWord()
{
    WordForm form(m_store, nullptr, this);
    emit formOpened(&form);
    // A slot on formOpened may already have accepted the form, in which case exec() is skipped;
    // the list is read again only after an accepted form.
    if (form.result() == QDialog::Accepted || form.exec() == QDialog::Accepted)
        reload();
}

void EditorWindow::editWord()
{
    const QList<qint64> ids = selectedSchoolIds();
    // Double clicks reach here too, so the button's rule of one school word and a writable school
    // is checked again.
    if (ids.size() != 1 || !m_notWritable.isEmpty())
        return;
    QString error;
    // The word is read from the store again so the form edits its current record, not the list's
    // copy.
    const QList<wordstore::SchoolWord> school = m_store.schoolWords(&error);
    for (const wordstore::SchoolWord &s : school) {
        if (s.id != ids.first())
            continue;
        WordForm form(m_store, &s, this);
        emit formOpened(&form);
        if (form.result() == QDialog::Accepted || form.exec() == QDialog::Accepted)
            reload();
        return;
    }
    // Deleted by another window or program since the list was read.
    reload();
    // A read error is shown in place of the "deleted" message, since then the word may still
    // exist.
    showStatus(error.isEmpty() ? QStringLiteral("Esa palabra ya no está: otra ventana u otro programa la borró.")
                               : error);
}

// Returns why nothing was deleted, or the store's first error, or an empty string when every
// chosen word was removed.
QString EditorWindow::deleteSelected(bool confirm)
{
    const QList<qint64> ids = selectedSchoolIds();
    if (ids.isEmpty() || !m_notWritable.isEmpty())
        return QStringLiteral("no hay palabras de la escuela elegidas");
    QStringList names;
    for (const int row : selectedRows())
        names << m_words->word(row).nomAy;
    if (confirm) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Borrar palabras"),
                        QStringLiteral("¿Borrar %1 de las palabras de la escuela, con su dibujo y su sonido?")
                            .arg(names.join(QStringLiteral(", "))),
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("confirmDelete"));
        box.setAccessibleName(QStringLiteral("Borrar palabras"));
        QPushButton *yes = box.addButton(QStringLiteral("Borrar"), QMessageBox::AcceptRole);
        yes->setObjectName(QStringLiteral("confirmDeleteYes"));
        yes->setAccessibleName(QStringLiteral("Borrar"));
        QPushButton *no = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        no->setObjectName(QStringLiteral("confirmDeleteNo"));
        no->setAccessibleName(QStringLiteral("Cancelar"));
        // Cancelar is the default button, so pressing Enter does not delete.
        box.setDefaultButton(no);
        box.exec();
        // Escape or closing the box also counts as not confirmed.
        if (box.clickedButton() != yes)
            return QStringLiteral("cancelado");
    }
    QString error;
    // Stops at the first failure; words removed before it stay removed, and the reload below shows
    // what is left.
    for (const qint64 id : ids) {
        error = m_store.remove(id);
        if (!error.isEmpty())
            break;
    }
    reload();
    if (!error.isEmpty())
        showStatus(QStringLiteral("No se borró: %1").arg(error));
    return error;
}

void EditorWindow::showStatus(const QString &text)
{
    m_status->setText(text);
    m_status->setAccessibleDescription(text);
}

QString EditorWindow::exportPackTo(const QString &packPath)
{
    QList<wordstore::Word> words;
    for (const int row : selectedRows())
        words << m_words->word(row);
    if (words.isEmpty())
        return QStringLiteral("elija primero las palabras que quiere exportar");
    // The class goes with the words, so every computer of a lab has the same list.
    QString classError;
    // A failure to read the class stops the export before exportPack() is called.
    const QList<wordstore::PackEntry> classEntries =
        wordstore::classPackEntries(wordstore::readClassroom(m_store.paths(), &classError));
    if (!classError.isEmpty()) {
        showStatus(QStringLiteral("No se exportó el paquete: %1").arg(classError));
        return classError;
    }
    // exportPack() gets the words, a function turning each program path into a local file, the
    // pack's path and the class's entries.
    const QString error = wordstore::exportPack(
        words, [this](const QString &programPath) { return m_store.localFile(programPath); }, packPath, classEntries);
    showStatus(error.isEmpty()
                   ? QStringLiteral("Se exportaron %1 a «%2».").arg(wordstore::wordCount(words.size()), packPath)
                   : QStringLiteral("No se exportó el paquete: %1").arg(error));
    return error;
}

// Unpacks into a temporary folder that QTemporaryDir removes when this method returns. *ok becomes
// true once the words import, even if the class from the pack then fails. The returned report is
// also put in the status line.
QString EditorWindow::importPackFrom(const QString &packPath, bool *ok)
{
    if (ok)
        *ok = false;
    QString text;
    QTemporaryDir folder;
    if (!folder.isValid()) {
        text = QStringLiteral("No se importó el paquete: no se puede crear una carpeta temporal.");
    } else if (const wordstore::Unpacked unpacked = wordstore::unpackPack(packPath, folder.path());
               !unpacked.error.isEmpty()) {
        text = QStringLiteral("No se importó el paquete: %1").arg(unpacked.error);
    } else {
        // Words without a sound get the synthetic voice, when this computer can make it.
        const QString script = wordstore::findVoiceScript(QCoreApplication::applicationDirPath());
        wordstore::SpeakFunction speak;
        // An empty answer from voiceMissing() means this computer can make the voice; otherwise
        // speak stays an empty function.
        if (wordstore::voiceMissing(script).isEmpty())
            speak = [script](const QString &word, const QString &wav) {
                return wordstore::speakWord(script, word, wav);
            };
        const QString packName = QFileInfo(packPath).fileName();
        const wordstore::ImportResult result =
            m_store.importCsv(unpacked.csvPath, speak, true, QStringLiteral("paquete %1").arg(packName));
        QStringList lines;
        if (result.ok()) {
            const QString counts = wordstore::importCounts(result.added, result.updated, result.unchanged);
            lines << QStringLiteral("Paquete %1: %2.").arg(packName, counts);
            if (ok)
                *ok = true;
            bool brought = false;
            // The pack's class is saved only after its words were imported.
            if (const QString classError = wordstore::importPackedClass(m_store, folder.path(), &brought);
                !classError.isEmpty())
                lines << QStringLiteral("Error: la clase del paquete no se guardó: %1").arg(classError);
            else if (brought)
                lines << QStringLiteral("La lista de la clase y los ajustes del aula son ahora los del paquete.");
        } else {
            lines << QStringLiteral("No se importó ninguna palabra del paquete %1:").arg(packName);
        }
        // Errors, warnings and notes are listed whether or not the import succeeded.
        for (const QString &e : result.errors)
            lines << QStringLiteral("Error: %1").arg(e);
        for (const QString &w : result.warnings)
            lines << QStringLiteral("Aviso: %1").arg(w);
        for (const QString &n : result.notes)
            lines << QStringLiteral("Nota: %1").arg(n);
        text = lines.join(QLatin1Char('\n'));
    }
    // Reloads even after a failure, so the list shows whatever the store holds now.
    reload();
    showStatus(text);
    return text;
}

void EditorWindow::exportPackAsked()
{
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar paquete de palabras"),
                                                QStringLiteral("palabras.korivanta"),
                                                QStringLiteral("Paquetes de palabras (*.korivanta)"));
    if (file.isEmpty())
        return;
    // Adds the extension when the file dialog returned a name without it.
    if (!file.endsWith(QStringLiteral(".korivanta")))
        file += QStringLiteral(".korivanta");
    const QString error = exportPackTo(file);
    if (!error.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Exportar paquete"), QStringLiteral("No se exportó: %1").arg(error));
}

void EditorWindow::importPackAsked()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Importar paquete de palabras"), QString(),
                                                      QStringLiteral("Paquetes de palabras (*.korivanta)"));
    if (file.isEmpty())
        return;
    bool ok = false;
    const QString text = importPackFrom(file, &ok);
    // An Information box on success and a Warning box otherwise, with the same report the status
    // line shows.
    QMessageBox box(ok ? QMessageBox::Information : QMessageBox::Warning, QStringLiteral("Importar paquete"), text,
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("importResult"));
    box.setAccessibleName(QStringLiteral("Resultado de la importación"));
    box.exec();
}

} // namespace korivanta::editor
