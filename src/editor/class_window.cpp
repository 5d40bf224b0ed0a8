/*
 * Edits the class list kept in the SchoolStore. Each action first asks through one of three
 * callable members set in the constructor: the name prompt, the picture picker, and the removal
 * question. A cancelled prompt ends the action, and the store is then changed. changed() shows the
 * outcome, rebuilds the list from the store, and selects the affected learner by id. Each list
 * item carries the learner's id under UserRole and the picture under UserRole + 1, and currentId
 * and the actions read them back from there.
 */
#include "editor/class_window.h"

#include "wordstore/word_picture.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace korivanta::editor {

namespace {

QPushButton *button(const QString &text, const char *objectName, const QString &accessible)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAccessibleName(accessible);
    return b;
}

} // namespace

ClassWindow::ClassWindow(wordstore::SchoolStore &store, QWidget *parent) : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("classWindow"));
    setWindowTitle(QStringLiteral("Clase"));
    setAccessibleName(QStringLiteral("Clase"));
    m_pictures = pictureChoices(m_store);

    // Cancel gives nullopt and ends the action. OK with an empty field returns an empty string,
    // which is left to the store to accept or refuse.
    m_askName = [this](const QString &current) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("Nombre"), QStringLiteral("Nombre:"),
                                                   QLineEdit::Normal, current, &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    m_askPicture = [this](const QString &current) { return PicturePicker::choose(this, m_pictures, current); };
    m_askRemove = [this](const QString &name) {
        return QMessageBox::question(this, QStringLiteral("Quitar"),
                                     QStringLiteral("¿Quitar a «%1» de la lista de la clase?").arg(name)) ==
               QMessageBox::Yes;
    };

    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("Cada niño o niña de la clase, con su nombre y su dibujo. Sin nadie en "
                                           "la lista, el juego no pregunta quién juega."));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("learners"));
    m_list->setAccessibleName(QStringLiteral("Lista de la clase"));
    // Icons are drawn at a quarter of the word picture's frame size.
    m_list->setIconSize(wordstore::frameSize() / 4);
    layout->addWidget(m_list, 1);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("classStatus"));
    m_status->setAccessibleName(QStringLiteral("Estado"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto *row = new QHBoxLayout;
    m_add = button(QStringLiteral("&Agregar"), "addLearner", QStringLiteral("Agregar"));
    m_rename = button(QStringLiteral("Cambiar &nombre"), "renameLearner", QStringLiteral("Cambiar nombre"));
    m_picture = button(QStringLiteral("Cambiar &dibujo"), "changePicture", QStringLiteral("Cambiar dibujo"));
    m_remove = button(QStringLiteral("&Quitar"), "removeLearner", QStringLiteral("Quitar"));
    auto *close = button(QStringLiteral("&Cerrar"), "closeClass", QStringLiteral("Cerrar"));
    for (QPushButton *b : {m_add, m_rename, m_picture, m_remove}) {
        // Buttons in a QDialog become the default when focused, and this stops Enter from pressing
        // one of these. The close button keeps that behaviour.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);

    connect(m_add, &QPushButton::clicked, this, &ClassWindow::add);
    connect(m_rename, &QPushButton::clicked, this, &ClassWindow::rename);
    connect(m_picture, &QPushButton::clicked, this, &ClassWindow::changePicture);
    connect(m_remove, &QPushButton::clicked, this, &ClassWindow::remove);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::currentRowChanged, this, &ClassWindow::updateButtons);
    // Activating an item, by double click or Enter, starts a rename.
    connect(m_list, &QListWidget::itemActivated, this, &ClassWindow::rename);
    resize(520, 480);
    reload();
}

void ClassWindow::reload()
{
    // Clearing the list drops the current item, so its id is kept to select the same learner
    // again.
    const QString keep = currentId();
    QString error;
    // On a store error the list is still rebuilt from whatever was returned, and the error is
    // shown.
    const QList<classroom::Learner> learners = m_store.learners(&error);
    m_list->clear();
    for (const classroom::Learner &l : learners) {
        const QString local = m_store.localFile(l.picture);
        auto *item = new QListWidgetItem(QIcon(QPixmap(local)), l.name, m_list);
        item->setData(Qt::UserRole, l.id);
        item->setData(Qt::UserRole + 1, l.picture);
        if (l.id == keep)
            m_list->setCurrentItem(item);
    }
    if (!error.isEmpty())
        m_status->setText(error);
    updateButtons();
}

QString ClassWindow::currentId() const
{
    // Returns empty when there is no list yet or no current item.
    const QListWidgetItem *item = m_list ? m_list->currentItem() : nullptr;
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void ClassWindow::updateButtons()
{
    const bool chosen = m_list->currentItem() != nullptr;
    m_rename->setEnabled(chosen);
    m_picture->setEnabled(chosen);
    m_remove->setEnabled(chosen);
}

void ClassWindow::changed(const QString &error, const QString &done, const QString &id)
{
    // The done message is used only when the store reported no error.
    const QString text = error.isEmpty() ? done : QStringLiteral("No se guardó: %1").arg(error);
    m_status->setText(text);
    m_status->setAccessibleDescription(text);
    reload();
    // Selects the affected learner after the rebuild. remove passes an empty id because that
    // learner is gone.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toString() == id)
            m_list->setCurrentRow(i);
    m_list->setFocus();
}

void ClassWindow::add()
{
    // A cancel at either prompt adds nothing. The name is trimmed only in the message, and the
    // store receives it as typed.
    const std::optional<QString> name = m_askName(QString());
    if (!name)
        return;
    const std::optional<QString> picture = m_askPicture(QString());
    if (!picture)
        return;
    QString id;
    const QString error = m_store.addLearner(*name, *picture, &id);
    changed(error, QStringLiteral("Se agregó a «%1».").arg(name->trimmed()), id);
}

void ClassWindow::rename()
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const QString id = currentId();
    const std::optional<QString> name = m_askName(item->text());
    if (!name)
        return;
    const QString error = m_store.renameLearner(id, *name);
    changed(error, QStringLiteral("Ahora se llama «%1».").arg(name->trimmed()), id);
}

void ClassWindow::changePicture()
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const QString id = currentId();
    // The old name is captured before changed() rebuilds the list and deletes this item.
    const QString learner = item->text();
    const std::optional<QString> picture = m_askPicture(item->data(Qt::UserRole + 1).toString());
    if (!picture)
        return;
    const QString error = m_store.changeLearnerPicture(id, *picture);
    changed(error, QStringLiteral("Se cambió el dibujo de «%1».").arg(learner), id);
}

void ClassWindow::remove()
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const QString id = currentId();
    const QString learner = item->text();
    if (!m_askRemove(learner))
        return;
    const QString error = m_store.removeLearner(id);
    // The removal question uses the name shown in the list, and the store removes by id.
    changed(error, QStringLiteral("Se quitó a «%1» de la lista.").arg(learner), {});
}

} // namespace korivanta::editor
