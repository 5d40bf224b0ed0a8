// The editor's list model and its filter, without the window: the rows and
// their texts, the package's words greyed and read only, the filter by
// category and search text, and the thumbnails decoded only when painted,
// once each while they stay in the cache.
#include "editor/school_words_filter.h"
#include "editor/school_words_model.h"
#include "wordstore/word_picture.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace korivanta;
using namespace korivanta::editor;

namespace {

const QList<wordstore::Word> kPackage{
    {QStringLiteral("inti"), QStringLiteral("sol"), QStringLiteral("naturaleza"), {}, {}},
    {QStringLiteral("anu"), QStringLiteral("perro"), QStringLiteral("animal"), {}, {}},
};

QList<wordstore::SchoolWord> schoolWords()
{
    return {
        {7, {QStringLiteral("qarwa"), QStringLiteral("llama"), QStringLiteral("animal"), {}, {}}},
        {9, {QStringLiteral("quta"), QStringLiteral("Lago"), QStringLiteral("naturaleza"), {}, {}}},
        {12, {QStringLiteral("kayu"), QStringLiteral("pie"), QStringLiteral("cuerpo"), {}, {}}},
    };
}

QStringList aymaraOf(const QAbstractItemModel &model)
{
    QStringList words;
    for (int row = 0; row < model.rowCount(); ++row)
        words << model.index(row, SchoolWordsModel::ColAymara).data().toString();
    return words;
}

SchoolWordsModel *makeModel(QObject *parent)
{
    return new SchoolWordsModel([](const QString &file) { return file; }, parent);
}

} // namespace

class TestSchoolWordsModel : public QObject {
    Q_OBJECT
private slots:
    void rowsShowTheWords_data();
    void rowsShowTheWords();
    void filterKeepsTheCategoryAndTheSearch_data();
    void filterKeepsTheCategoryAndTheSearch();
    void thumbnailsAreDecodedWhenPainted();
};

void TestSchoolWordsModel::rowsShowTheWords_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("greyed");
    QTest::newRow("package word") << 1 << QStringList{"anu", "perro (del juego)", "animal (Animales)"} << qint64(0)
                                  << true;
    QTest::newRow("school word") << 2 << QStringList{"qarwa", "llama", "animal (Animales)"} << qint64(7) << false;
    QTest::newRow("category without a button")
        << 4 << QStringList{"kayu", "pie", "cuerpo (sin botón)"} << qint64(12) << false;
}

void TestSchoolWordsModel::rowsShowTheWords()
{
    QFETCH(int, row);
    QFETCH(QStringList, texts);
    QFETCH(qint64, id);
    QFETCH(bool, greyed);
    QObject owner;
    SchoolWordsModel *model = makeModel(&owner);
    model->setWords(kPackage, schoolWords());
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->columnCount(), 3);
    for (int column = 0; column < 3; ++column)
        QCOMPARE(model->index(row, column).data().toString(), texts[column]);
    QCOMPARE(model->id(row), id);
    QCOMPARE(model->index(row, 0).data(SchoolWordsModel::IdRole).toLongLong(), id);
    QCOMPARE(model->index(row, 0).data(Qt::ForegroundRole).isValid(), greyed);
    // The word as the store keeps it: no "(del juego)" in its Spanish text.
    QCOMPARE(model->word(row).nomAy, texts[0]);
    QVERIFY(!model->word(row).nomEsp.contains(QStringLiteral("del juego")));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Categoría"));
}

void TestSchoolWordsModel::filterKeepsTheCategoryAndTheSearch_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("everything") << ""
                                << "" << QStringList{"inti", "anu", "qarwa", "quta", "kayu"};
    QTest::newRow("one category") << "animal"
                                  << "" << QStringList{"anu", "qarwa"};
    QTest::newRow("Aymara text, any case") << ""
                                           << "QU" << QStringList{"quta"};
    QTest::newRow("Spanish text, any case") << ""
                                            << "lago" << QStringList{"quta"};
    QTest::newRow("package's Spanish text") << ""
                                            << "del juego" << QStringList{"inti", "anu"};
    QTest::newRow("category and text") << "naturaleza"
                                       << "sol" << QStringList{"inti"};
    QTest::newRow("nothing matches") << "cuerpo"
                                     << "llama" << QStringList{};
}

void TestSchoolWordsModel::filterKeepsTheCategoryAndTheSearch()
{
    QFETCH(QString, category);
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    QObject owner;
    SchoolWordsModel *model = makeModel(&owner);
    SchoolWordsFilter filter;
    filter.setSourceModel(model);
    QCOMPARE(filter.rowCount(), 0);
    model->setWords(kPackage, schoolWords());
    // A filter set after the rows were shown, and after other choices, gives
    // the same rows.
    QCOMPARE(filter.rowCount(), 5);
    filter.setSearch(QStringLiteral("zzz"));
    QCOMPARE(filter.rowCount(), 0);
    filter.setCategory(category);
    filter.setSearch(search);
    QCOMPARE(aymaraOf(filter), shown);
    // New words go through the same filter.
    model->setWords({}, schoolWords());
    QStringList schoolOnly = shown;
    schoolOnly.removeAll(QStringLiteral("inti"));
    schoolOnly.removeAll(QStringLiteral("anu"));
    QCOMPARE(aymaraOf(filter), schoolOnly);
}

void TestSchoolWordsModel::thumbnailsAreDecodedWhenPainted()
{
    QTemporaryDir dir;
    constexpr int kWords = 120;
    QList<wordstore::SchoolWord> words;
    for (int i = 0; i < kWords; ++i) {
        const QString file = dir.filePath(QStringLiteral("foto%1.png").arg(i));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(i * 2, 100, 200));
        QVERIFY(picture.save(file));
        words.append({i + 1, {QStringLiteral("w%1").arg(i), QStringLiteral("x"), QStringLiteral("animal"), file, {}}});
    }
    // A file that is no picture: an empty frame of the same size.
    words[5].word.dibujo = dir.filePath(QStringLiteral("no-hay.png"));

    QObject owner;
    SchoolWordsModel *model = makeModel(&owner);
    model->setWords({}, words);
    const QSize frame = wordstore::frameSize() / 3;

    // Asking every row for its icon and size decodes nothing.
    for (int row = 0; row < kWords; ++row) {
        const QIcon icon = qvariant_cast<QIcon>(model->index(row, 0).data(Qt::DecorationRole));
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.actualSize(frame), frame);
        QCOMPARE(icon.availableSizes().value(0), frame);
    }
    QCOMPARE(model->thumbnailsDecoded(), 0);

    // A view lays out and paints the rows it shows: only those are decoded.
    QTreeView view;
    view.setModel(model);
    view.setIconSize(frame);
    view.resize(400, 6 * frame.height());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.viewport()->grab();
    const int painted = model->thumbnailsDecoded();
    QVERIFY2(painted > 0 && painted < 20, qPrintable(QString::number(painted)));

    // The painted thumbnail is the picture, in the frame's size; asked again,
    // it comes from the cache.
    const QIcon first = qvariant_cast<QIcon>(model->index(0, 0).data(Qt::DecorationRole));
    const QImage thumb = first.pixmap(frame).toImage();
    QCOMPARE(thumb.size(), frame);
    QCOMPARE(thumb.pixelColor(frame.width() / 2, frame.height() / 2), QColor(0, 100, 200));
    QCOMPARE(model->thumbnailsDecoded(), painted);
    // The missing picture: the empty frame, light grey inside.
    const QIcon missing = qvariant_cast<QIcon>(model->index(5, 0).data(Qt::DecorationRole));
    const QImage empty = missing.pixmap(frame).toImage();
    QCOMPARE(empty.size(), frame);
    QCOMPARE(empty.pixelColor(frame.width() / 2, 3), QColor(238, 238, 238));

    // New words: decoded afresh when painted (a picture may have changed).
    model->setWords({}, words);
    const int before = model->thumbnailsDecoded();
    view.viewport()->grab();
    QVERIFY(model->thumbnailsDecoded() > before);
}

QTEST_MAIN(TestSchoolWordsModel)
#include "tst_school_words_model.moc"
