/*
 * Checks the category table that turns a menu choice into a word query, and the statements that
 * read that query page by page. categoryFor maps a chosen Variant to a Category or to nothing,
 * categorySelect gives that category's WordSelect, and firstPage and nextPage give its paged
 * statements. The last test runs each query two ways against an in-memory SQLite table and
 * requires the same rows: the whole statement once, and the page statements chained on the last
 * rowid read. rowsOf does both kinds of reading, so the two results can be compared as the same
 * "rowid:nom_ay" list.
 */
#include "rules/category_table.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace korivanta;

Q_DECLARE_METATYPE(korivanta::Variant)
Q_DECLARE_METATYPE(korivanta::WordSelect)

// The rows a statement gives, as "rowid:nom_ay"; a page statement is run
// again after each page's last rowid until a page comes back empty.
QStringList rowsOf(QSqlDatabase &db, const QString &statement, const QString &nextPage = {}, int pageSize = 2)
{
    QStringList rows;
    QSqlQuery q(db);
    // Read in one go, each row is read by column name, so the statement must select rowid by that
    // name. A failure comes back as a single "error: …" row, which no expected list contains.
    if (nextPage.isEmpty()) {
        if (!q.exec(statement))
            return {QStringLiteral("error: ") + q.lastError().text()};
        while (q.next())
            rows << QStringLiteral("%1:%2").arg(q.value(QStringLiteral("rowid")).toString(),
                                                q.value(QStringLiteral("nom_ay")).toString());
        return rows;
    }
    // last starts at -1, so the first page binds only the limit. Later pages bind the previous
    // page's last rowid and then the limit, in the order their ? marks appear.
    QString page = statement;
    qint64 last = -1;
    for (;;) {
        q.prepare(page);
        if (last >= 0)
            q.addBindValue(last);
        q.addBindValue(pageSize);
        if (!q.exec())
            return {QStringLiteral("error: ") + q.lastError().text()};
        int read = 0;
        while (q.next()) {
            ++read;
            // Column 0 is the rowid because the page statements select "rowid, *" first.
            last = q.value(0).toLongLong();
            rows << QStringLiteral("%1:%2").arg(last).arg(q.value(QStringLiteral("nom_ay")).toString());
        }
        // A page that comes back empty ends the reading; one that never
        // advances would go on forever.
        if (read == 0 || rows.size() > 1000)
            return rows;
        // Only an empty page ends the loop; a short page does not. Example: 12 rows at page size 2
        // take six full pages and then a seventh, empty one.
        page = nextPage;
    }
}

class TestCategoryTable : public QObject {
    Q_OBJECT
private slots:
    void categoryChoice_data()
    {
        QTest::addColumn<Variant>("chosen");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        // An unset choice and a zero choice both give code 0: every word, with no title.
        QTest::addRow("unset") << Variant() << 0 << "SELECT * from nominal ;" << QString();
        // Both arrays are indexed by code. The keys go inside categoria='…', and only codes 1, 2,
        // 4, 6 and 8 have a title.
        const char *keys[] = {nullptr, "naturaleza", "persona",  "cuerpo", "animal",
                              "ave",   "insecto",    "alimento", "color",  "hogar"};
        const char *titles[] = {nullptr, "Naturaleza", "Personas", nullptr,   "Animales",
                                nullptr, "Insectos",   nullptr,    "Colores", nullptr};
        for (int code = 1; code <= 9; ++code)
            QTest::addRow("code %d", code)
                << Variant(std::int16_t(code)) << code
                << QStringLiteral("SELECT * from nominal where categoria='%1';").arg(QLatin1String(keys[code]))
                << (titles[code] ? QString::fromLatin1(titles[code]) : QString());
        QTest::addRow("zero") << Variant(std::int16_t(0)) << 0 << "SELECT * from nominal ;" << QString();
        // A code of -1 means categoryFor must give nothing. 10 is one past the last code, and -1
        // is tried as a 32-bit value rather than a 16-bit one.
        QTest::addRow("outside 0-9") << Variant(std::int16_t(10)) << -1 << QString() << QString();
        QTest::addRow("negative") << Variant(std::int32_t(-1)) << -1 << QString() << QString();
    }
    void categoryChoice()
    {
        QFETCH(Variant, chosen);
        QFETCH(int, code);
        QFETCH(QString, query);
        QFETCH(QString, title);
        const auto c = categoryFor(chosen);
        if (code < 0) {
            QVERIFY(!c);
            return;
        }
        QVERIFY(c);
        QCOMPARE(c->code, code);
        QCOMPARE(categorySelect(*c).text, query);
        // The title is compared as UTF-16 text; a missing title compares as an empty QString.
        QCOMPARE(c->title ? QString::fromUtf16(c->title) : QString(), title);
    }

    // Each category's words are found by their key alone, and the menu's
    // options choose distinct categories: two rows with one key or one option
    // would show one category's words under another's title.
    void keysAndOptions()
    {
        QSet<QString> keys;
        QSet<int> options;
        int unkeyed = 0;
        for (std::size_t i = 0; i < kCategories.size(); ++i) {
            const Category &c = kCategories[i];
            // Example: kCategories[4] is the "animal" row, which pageStatements_data uses by that
            // index.
            QCOMPARE(c.code, int(i));
            if (!c.key) {
                ++unkeyed;
                continue;
            }
            const QString key = QString::fromUtf16(c.key);
            // A key is put between single quotes in the WHERE condition, so a quote inside it
            // would end the string early.
            QVERIFY2(!key.isEmpty() && !key.contains(QLatin1Char('\'')), qPrintable(key));
            QVERIFY2(!keys.contains(key), qPrintable(key));
            keys.insert(key);
            // A category with a title has an option on the menu, and only those.
            QCOMPARE(c.menuOption != 0, c.title != nullptr);
            if (c.menuOption) {
                QVERIFY2(!options.contains(c.menuOption), qPrintable(key));
                options.insert(c.menuOption);
            }
        }
        // Exactly one category has no key. The titled categories take the options 1 to 5, one
        // each, and the nine keys come out in code order.
        QCOMPARE(unkeyed, 1);
        QCOMPARE(options, (QSet<int>{1, 2, 3, 4, 5}));
        QCOMPARE(categoryKeys(), (QStringList{"naturaleza", "persona", "cuerpo", "animal", "ave", "insecto", "alimento",
                                              "color", "hogar"}));
    }

    // The page statements are put together from the table and the condition,
    // as the game has always sent them.
    void pageStatements_data()
    {
        QTest::addColumn<WordSelect>("select");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next");
        // With no condition, the first page uses WHERE 1 and the next page WHERE rowid > ?. With a
        // condition, both are put after "(condition) AND".
        QTest::addRow("every word") << categorySelect(QString()) << "SELECT * from nominal ;"
                                    << "SELECT rowid, * FROM nominal WHERE 1 ORDER BY rowid LIMIT ?"
                                    << "SELECT rowid, * FROM nominal WHERE rowid > ? ORDER BY rowid LIMIT ?";
        QTest::addRow("a category")
            << categorySelect(kCategories[4]) << "SELECT * from nominal where categoria='animal';"
            << "SELECT rowid, * FROM nominal WHERE (categoria='animal') AND 1 ORDER BY rowid LIMIT ?"
            << "SELECT rowid, * FROM nominal WHERE (categoria='animal') AND rowid > ? ORDER BY rowid LIMIT ?";
        QTest::addRow("whole table") << wholeTable(QStringLiteral("nominal")) << "SELECT * FROM \"nominal\""
                                     << "SELECT rowid, * FROM \"nominal\" WHERE 1 ORDER BY rowid LIMIT ?"
                                     << "SELECT rowid, * FROM \"nominal\" WHERE rowid > ? ORDER BY rowid LIMIT ?";
        // The table name is put in double quotes, with an inner quote doubled: a"b becomes "a""b".
        QTest::addRow("table name with a quote")
            << wholeTable(QStringLiteral("a\"b")) << "SELECT * FROM \"a\"\"b\""
            << "SELECT rowid, * FROM \"a\"\"b\" WHERE 1 ORDER BY rowid LIMIT ?"
            << "SELECT rowid, * FROM \"a\"\"b\" WHERE rowid > ? ORDER BY rowid LIMIT ?";
    }
    void pageStatements()
    {
        QFETCH(WordSelect, select);
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, next);
        QCOMPARE(select.text, text);
        QCOMPARE(select.firstPage(), first);
        QCOMPARE(select.nextPage(), next);
    }

    // Read page by page, every query gives the rows its whole statement gives,
    // in rowid order, in SQLite itself: a condition with an OR inside keeps
    // its parentheses, rows deleted between others are skipped, and the
    // pages never stop early nor repeat a row.
    void pagesGiveTheWholeQuery_data()
    {
        QTest::addColumn<WordSelect>("select");
        // One row per category, including the one with no key, which reads the whole table.
        for (const Category &c : kCategories)
            QTest::addRow("code %d", c.code) << categorySelect(c);
        // A key that matches no word must give an empty list: the first page is already empty.
        QTest::addRow("a key of no word") << categorySelect(QStringLiteral("planeta"));
        // Without parentheses, the next-page condition would read "categoria='ave' OR
        // (categoria='color' AND rowid > ?)". Every page would then repeat the ave rows.
        QTest::addRow("condition with OR")
            << WordSelect{QStringLiteral("nominal"), QStringLiteral("nominal"),
                          QStringLiteral("categoria='ave' OR categoria='color'"),
                          QStringLiteral("SELECT * FROM nominal WHERE categoria='ave' OR "
                                         "categoria='color'")};
        QTest::addRow("quoted table") << wholeTable(QStringLiteral("nominal"));
    }
    void pagesGiveTheWholeQuery()
    {
        QFETCH(WordSelect, select);
        // A named connection keeps the default one untouched and lets it be removed by that name
        // at the end.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pages"));
        {
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE nominal (nom_ay TEXT, categoria TEXT)")));
            const char *rows[][2] = {{"inti", "naturaleza"}, {"anu", "animal"},     {"phisi", "animal"},
                                     {"kunturi", "ave"},     {"wila", "color"},     {"uma", "naturaleza"},
                                     {"jamach'i", "ave"},    {"qhana", "hogar"},    {"allqa", "color"},
                                     {"chuyma", "cuerpo"},   {"tunqu", "alimento"}, {"k'usillu", "persona"},
                                     {"llaqa", "insecto"},   {"qamaqi", "animal"}};
            for (const auto &r : rows) {
                q.prepare(QStringLiteral("INSERT INTO nominal VALUES (?, ?)"));
                q.addBindValue(QString::fromUtf8(r[0]));
                q.addBindValue(QString::fromUtf8(r[1]));
                QVERIFY(q.exec());
            }
            // Deleting the third and fifth rows leaves gaps in rowid. The pages must follow rowid
            // > ? across missing numbers rather than count rows.
            QVERIFY(q.exec(QStringLiteral("DELETE FROM nominal WHERE nom_ay IN ('phisi', 'wila')")));
            QString whole = select.text;
            // rowsOf's one-go mode needs rowid by name. Matching without regard to case covers
            // both "SELECT * from" and "SELECT * FROM".
            whole.replace(QLatin1String("SELECT *"), QLatin1String("SELECT rowid, *"), Qt::CaseInsensitive);
            const QStringList expected = rowsOf(db, whole);
            // value(0) of an empty list is an empty string, so the "planeta" row passes this
            // check.
            QVERIFY(!expected.value(0).startsWith(QLatin1String("error")));
            // With page size 1 every row is its own page; with 100 all rows come in one page,
            // followed by an empty one.
            for (int pageSize : {1, 2, 100})
                QCOMPARE(rowsOf(db, select.firstPage(), select.nextPage(), pageSize), expected);
        }
        // Qt warns when a connection is removed while a QSqlDatabase still refers to it. The inner
        // braces end the query first, and resetting db drops the last handle.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("pages"));
    }
};

QTEST_GUILESS_MAIN(TestCategoryTable)
#include "tst_category_table.moc"
