#include "editor/school_words_model.h"

#include "wordstore/word_picture.h"

#include <QBrush>
#include <QCache>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>

namespace korivanta::editor {

namespace {

// Thumbnails kept decoded: a screenful of rows and then some. A school with
// thousands of words decodes only those it shows.
constexpr int kCachedThumbnails = 200;
// The package's words are greyed: the editor never changes them.
constexpr QColor kPackageText(110, 110, 110);
// A word without a picture: an empty frame, dashed and crossed.
constexpr QColor kNoPictureFill(238, 238, 238);
constexpr QColor kNoPictureLines(150, 150, 150);

QSize thumbnailSize()
{
    return wordstore::frameSize() / 3;
}

// The thumbnail of a picture file, in the frame's shape as the game shows it.
// A photo is decoded already scaled down; a picture of few colours (a
// palette, one bit a pixel) is decoded as it is and scaled in full colour, as
// scaling its palette indices would turn its areas into a checker.
QPixmap decodeThumbnail(const QString &file)
{
    QImageReader reader(file);
    const QSize frame = thumbnailSize();
    const QImage::Format format = reader.imageFormat();
    const bool fewColours =
        format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
    if (!fewColours)
        reader.setScaledSize(frame);
    const QImage image = reader.read();
    if (image.isNull()) {
        // A word without a picture gets an empty frame of the same size, so
        // that its row lines up with the others and shows what is missing.
        QPixmap empty(frame);
        empty.fill(kNoPictureFill);
        QPainter painter(&empty);
        painter.setPen(QPen(kNoPictureLines, 1, Qt::DashLine));
        painter.drawRect(QRect(QPoint(0, 0), frame).adjusted(0, 0, -1, -1));
        painter.drawLine(QPoint(0, 0), QPoint(frame.width() - 1, frame.height() - 1));
        painter.drawLine(QPoint(0, frame.height() - 1), QPoint(frame.width() - 1, 0));
        return empty;
    }
    return QPixmap::fromImage(
        image.convertToFormat(QImage::Format_RGB32).scaled(frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

// The decoded thumbnails, by picture file, the most recently used kept.
class ThumbnailCache {
public:
    QIcon icon(const QString &file)
    {
        if (const QIcon *cached = m_icons.object(file))
            return *cached;
        ++m_decoded;
        const QIcon decoded(decodeThumbnail(file));
        m_icons.insert(file, new QIcon(decoded));
        return decoded;
    }
    void clear() { m_icons.clear(); }
    int decoded() const { return m_decoded; }

private:
    QCache<QString, QIcon> m_icons{kCachedThumbnails};
    int m_decoded = 0;
};

namespace {

// An icon whose picture is decoded the first time it is painted: it knows its
// size beforehand (every thumbnail has the frame's), so a view lays its rows
// out without decoding a single picture. Painted through the decoded plain
// icon, so a selected or disabled row looks as it did with that icon.
class ThumbnailEngine : public QIconEngine {
public:
    ThumbnailEngine(std::shared_ptr<ThumbnailCache> cache, QString file)
        : m_cache(std::move(cache)), m_file(std::move(file))
    {
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        decoded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const QSize frame = thumbnailSize();
        return frame.width() <= size.width() && frame.height() <= size.height()
                   ? frame
                   : frame.scaled(size, Qt::KeepAspectRatio);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return decoded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return decoded().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {thumbnailSize()}; }
    QString key() const override { return QStringLiteral("korivanta-thumbnail"); }
    QIconEngine *clone() const override { return new ThumbnailEngine(m_cache, m_file); }

private:
    QIcon decoded() { return m_cache->icon(m_file); }

    std::shared_ptr<ThumbnailCache> m_cache;
    QString m_file;
};

} // namespace

QString categoryText(const QString &key)
{
    const QString title = wordstore::categoryTitle(key);
    return title.isEmpty() ? QStringLiteral("%1 (sin botón)").arg(key) : QStringLiteral("%1 (%2)").arg(key, title);
}

SchoolWordsModel::SchoolWordsModel(std::function<QString(const QString &)> localFile, QObject *parent)
    : QAbstractTableModel(parent), m_localFile(std::move(localFile)), m_thumbnails(std::make_shared<ThumbnailCache>())
{
}

SchoolWordsModel::~SchoolWordsModel() = default;

void SchoolWordsModel::setWords(const QList<wordstore::Word> &package, const QList<wordstore::SchoolWord> &school)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(package.size() + school.size());
    for (const wordstore::Word &w : package)
        m_rows.append({0, w, m_localFile(w.dibujo)});
    for (const wordstore::SchoolWord &s : school)
        m_rows.append({s.id, s.word, m_localFile(s.word.dibujo)});
    // A picture may have been replaced under the same name: decoded afresh.
    m_thumbnails->clear();
    endResetModel();
}

wordstore::Word SchoolWordsModel::word(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].word : wordstore::Word{};
}

qint64 SchoolWordsModel::id(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : 0;
}

int SchoolWordsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SchoolWordsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SchoolWordsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColAymara: return r.word.nomAy;
        case ColSpanish: return r.id == 0 ? r.word.nomEsp + QStringLiteral(" (del juego)") : r.word.nomEsp;
        case ColCategory: return categoryText(r.word.categoria);
        default: return {};
        }
    case Qt::DecorationRole:
        if (index.column() == ColAymara)
            return QIcon(new ThumbnailEngine(m_thumbnails, r.picture));
        return {};
    case Qt::ForegroundRole:
        if (r.id == 0)
            return QBrush(kPackageText);
        return {};
    case IdRole: return r.id;
    case CategoryRole: return r.word.categoria;
    default: return {};
    }
}

QVariant SchoolWordsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColAymara: return QStringLiteral("Aymara");
    case ColSpanish: return QStringLiteral("Castellano");
    case ColCategory: return QStringLiteral("Categoría");
    default: return {};
    }
}

int SchoolWordsModel::thumbnailsDecoded() const
{
    return m_thumbnails->decoded();
}

} // namespace korivanta::editor
