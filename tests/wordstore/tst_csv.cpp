// The word lists' CSV reader, fed crafted text and bytes directly: records
// and the line each starts on, the separator a header line chooses, and how
// the bytes of a spreadsheet's file are decoded.
#include "wordstore/csv.h"

#include <QtTest>

using namespace korivanta;
using namespace korivanta::wordstore;

using Records = QList<QStringList>;

namespace {

// Drops each record's starting line so the parsed fields can be compared, as one list of rows,
// with the expected table.
Records fieldsOf(const QList<CsvRecord> &records)
{
    Records out;
    for (const CsvRecord &r : records)
        out.append(r.fields);
    return out;
}

// Collects each record's starting line in the same order as fieldsOf, so a record whose fields are
// right but whose line count has drifted still fails the test.
QList<qsizetype> linesOf(const QList<CsvRecord> &records)
{
    QList<qsizetype> out;
    for (const CsvRecord &r : records)
        out.append(r.line);
    return out;
}

} // namespace

// QtTest runs each slot that has a matching _data slot once for every row added there; the row's
// name appears in any failure message.
class TestCsv : public QObject {
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void readingStopsAtTheBound_data();
    void readingStopsAtTheBound();
    void separator_data();
    void separator();
    void decoding_data();
    void decoding();
};

// Each row gives the raw text, the separator to split on, the expected fields of every record, and
// the line (counted from 1) on which each record starts.
void TestCsv::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<Records>("fields");
    QTest::addColumn<QList<qsizetype>>("lines");

    const QChar comma = QLatin1Char(',');
    QTest::newRow("plain LF") << "a,b\nc,d\n" << comma << Records{{"a", "b"}, {"c", "d"}} << QList<qsizetype>{1, 2};
    QTest::newRow("no final line break") << "a,b\nc,d" << comma << Records{{"a", "b"}, {"c", "d"}}
                                         << QList<qsizetype>{1, 2};
    QTest::newRow("CRLF") << "a,b\r\nc,d\r\n" << comma << Records{{"a", "b"}, {"c", "d"}} << QList<qsizetype>{1, 2};
    QTest::newRow("CR alone") << "a,b\rc,d\r" << comma << Records{{"a", "b"}, {"c", "d"}} << QList<qsizetype>{1, 2};
    QTest::newRow("blank lines hold no record, and count") << "a\n\n\r\nb\n\n"
                                                           << comma << Records{{"a"}, {"b"}} << QList<qsizetype>{1, 4};
    QTest::newRow("empty fields kept") << ",,\na,,b\n"
                                       << comma << Records{{"", "", ""}, {"a", "", "b"}} << QList<qsizetype>{1, 2};
    // Unlike a blank line, a line holding only a quoted empty field is a record with one empty
    // field.
    QTest::newRow("a quoted empty field is a record") << "\"\"\nx\n"
                                                      << comma << Records{{""}, {"x"}} << QList<qsizetype>{1, 2};
    QTest::newRow("separator inside quotes") << "\"uta, uta\",b\n"
                                             << comma << Records{{"uta, uta", "b"}} << QList<qsizetype>{1};
    QTest::newRow("doubled quotes") << "\"di \"\"jaya\"\"\",x\n"
                                    << comma << Records{{"di \"jaya\"", "x"}} << QList<qsizetype>{1};
    // The record after a field with line breaks starts on a later line.
    QTest::newRow("line break inside quotes") << "\"uno\ndos\",b\nc\n"
                                              << comma << Records{{"uno\ndos", "b"}, {"c"}} << QList<qsizetype>{1, 3};
    QTest::newRow("CRLF inside quotes kept") << "\"uno\r\ndos\"\r\nc\r\n"
                                             << comma << Records{{"uno\r\ndos"}, {"c"}} << QList<qsizetype>{1, 3};
    // Text after the closing quote is joined to the quoted part without quotes: "ab" followed by
    // cd gives abcd.
    QTest::newRow("quote closed before the end of the field") << "\"ab\"cd,e\n"
                                                              << comma << Records{{"abcd", "e"}} << QList<qsizetype>{1};
    QTest::newRow("unclosed quote runs to the end") << "a,\"b\nc\n"
                                                    << comma << Records{{"a", "b\nc\n"}} << QList<qsizetype>{1};
    // Fields are not trimmed: spaces around values and around the separator stay.
    QTest::newRow("spaces kept") << " a , b \n" << comma << Records{{" a ", " b "}} << QList<qsizetype>{1};
    QTest::newRow("trailing separator gives an empty last field")
        << "a,b,\n"
        << comma << Records{{"a", "b", ""}} << QList<qsizetype>{1};
    QTest::newRow("semicolon: commas are text")
        << "a;b,c\n"
        << QChar(QLatin1Char(';')) << Records{{"a", "b,c"}} << QList<qsizetype>{1};
    QTest::newRow("tab") << "a\tb\n\"c\td\"\te\n"
                         << QChar(QLatin1Char('\t')) << Records{{"a", "b"}, {"c\td", "e"}} << QList<qsizetype>{1, 2};
    // Empty input and input made only of line breaks both give no records at all, not one empty
    // record.
    QTest::newRow("nothing") << "" << comma << Records{} << QList<qsizetype>{};
    QTest::newRow("only line breaks") << "\n\r\n\r" << comma << Records{} << QList<qsizetype>{};
    // fromUtf8 keeps ñ as one character, so the field must come out of the parser unchanged.
    QTest::newRow("Aymara letters") << QString::fromUtf8("ch'uxña,wali\n") << comma
                                    << Records{{QString::fromUtf8("ch'uxña"), "wali"}} << QList<qsizetype>{1};
}

void TestCsv::records()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(Records, fields);
    QFETCH(QList<qsizetype>, lines);
    // The bound is not passed here; the bounded calls are in readingStopsAtTheBound.
    const QList<CsvRecord> records = parseCsvRecords(text, separator);
    QCOMPARE(fieldsOf(records), fields);
    QCOMPARE(linesOf(records), lines);
}

// The bound counts records, not lines: blank lines are skipped without using it, 0 returns
// nothing, and -1 reads everything.
void TestCsv::readingStopsAtTheBound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("maxRecords");
    QTest::addColumn<Records>("fields");

    QTest::newRow("stops at two") << "a\nb\nc\nd\n" << qsizetype(2) << Records{{"a"}, {"b"}};
    QTest::newRow("fewer than the bound") << "a\nb\n" << qsizetype(5) << Records{{"a"}, {"b"}};
    QTest::newRow("bound met by a last record without a line break") << "a\nb" << qsizetype(2) << Records{{"a"}, {"b"}};
    // Two blank lines, a, a blank line, then b: with a bound of 2 the result is a and b, and c is
    // never read.
    QTest::newRow("blank lines do not count") << "\n\na\n\nb\nc\n" << qsizetype(2) << Records{{"a"}, {"b"}};
    QTest::newRow("a bound of zero reads nothing") << "a\nb\n" << qsizetype(0) << Records{};
    QTest::newRow("no bound") << "a\nb\nc\n" << qsizetype(-1) << Records{{"a"}, {"b"}, {"c"}};
}

void TestCsv::readingStopsAtTheBound()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, maxRecords);
    QFETCH(Records, fields);
    QCOMPARE(fieldsOf(parseCsvRecords(text, QLatin1Char(','), maxRecords)), fields);
}

// Each row gives a text and the separator that detectCsvSeparator should pick from its header,
// meaning its first line that is not blank.
void TestCsv::separator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");

    QTest::newRow("comma") << "palabra,categoria\n" << QChar(QLatin1Char(','));
    QTest::newRow("semicolon") << "palabra;categoria;sonido\n" << QChar(QLatin1Char(';'));
    QTest::newRow("tab") << "palabra\tcategoria\n" << QChar(QLatin1Char('\t'));
    QTest::newRow("none: a comma") << "palabra\n" << QChar(QLatin1Char(','));
    QTest::newRow("nothing: a comma") << "" << QChar(QLatin1Char(','));
    // Two semicolons against one comma: the semicolon wins.
    QTest::newRow("the most frequent wins") << "a;b;c,d\n" << QChar(QLatin1Char(';'));
    // One semicolon and one comma tie, and the comma is chosen.
    QTest::newRow("a tie goes to the comma") << "a;b,c\n" << QChar(QLatin1Char(','));
    // The two semicolons are inside quotes and are ignored, which leaves the one comma outside
    // them.
    QTest::newRow("separators in quotes do not count") << "\"a;b;c\",d\n" << QChar(QLatin1Char(','));
    // The header has one semicolon; the three commas of the second line are never counted.
    QTest::newRow("only the first line counts") << "a;b\nc,d,e,f\n" << QChar(QLatin1Char(';'));
    QTest::newRow("blank lines before the header skipped") << "\n\r\na\tb\n" << QChar(QLatin1Char('\t'));
    // The quoted line break keeps "a\nb";c as one header line with one semicolon, so the three
    // commas on d,e,f do not count.
    QTest::newRow("quoted line break stays in the header") << "\"a\nb\";c\nd,e,f\n" << QChar(QLatin1Char(';'));
}

void TestCsv::separator()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QCOMPARE(detectCsvSeparator(text), separator);
}

// decodeCsv returns the decoded text, the name of the encoding it used, the fromUtf8 flag, and the
// separator detected in that text; every row checks all four.
void TestCsv::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("fromUtf8");
    QTest::addColumn<QChar>("separator");

    // The ñ makes the UTF-8 rows contain a multi-byte character, so a wrong decoding would change
    // the text.
    const QString word = QString::fromUtf8("ñanqha;wali\n");
    QTest::newRow("UTF-8") << word.toUtf8() << word << "UTF-8" << true << QChar(QLatin1Char(';'));
    // The byte order mark is dropped: the decoded text equals the word, with no mark character at
    // its start.
    QTest::newRow("UTF-8 with its byte order mark")
        << QByteArray("\xEF\xBB\xBF") + word.toUtf8() << word << "UTF-8" << true << QChar(QLatin1Char(';'));
    // Both UTF-16 forms are built by hand after their marks, low byte first for le and high byte
    // first for be; every character in word fits in one 16-bit unit.
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (const QChar c : word) {
        le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    }
    QTest::newRow("UTF-16 little endian") << le << word << "UTF-16" << true << QChar(QLatin1Char(';'));
    QTest::newRow("UTF-16 big endian") << be << word << "UTF-16" << true << QChar(QLatin1Char(';'));
    // 0xF1 is ñ in Windows-1252; 0x80 is the euro sign there, not in Latin-1.
    QTest::newRow("Windows-1252") << QByteArray("\xF1"
                                                "anqha,\x80\n")
                                  << QString::fromUtf8("ñanqha,€\n") << "Windows-1252" << false
                                  << QChar(QLatin1Char(','));
    // A UTF-8 byte order mark followed by bytes that are not valid UTF-8 does not force UTF-8: the
    // text is decoded as Windows-1252 and the mark's bytes do not appear in it.
    QTest::newRow("a byte order mark then Windows-1252")
        << QByteArray("\xEF\xBB\xBF\xF1,a\n") << QString::fromUtf8("ñ,a\n") << "Windows-1252" << false
        << QChar(QLatin1Char(','));
    // A lone lead byte at the end makes the bytes invalid UTF-8, so decoding falls back to
    // Windows-1252 and the byte becomes one letter.
    QTest::newRow("UTF-8 cut inside a letter")
        << QByteArray("a,\xC3") << QString::fromUtf8("a,Ã") << "Windows-1252" << false << QChar(QLatin1Char(','));
    // No bytes give a null text, report UTF-8, and default the separator to a comma.
    QTest::newRow("empty") << QByteArray() << QString() << "UTF-8" << true << QChar(QLatin1Char(','));
    // A mark with nothing after it still selects UTF-16, and the text is empty.
    QTest::newRow("only a UTF-16 mark") << QByteArray("\xFF\xFE") << QString() << "UTF-16" << true
                                        << QChar(QLatin1Char(','));
}

void TestCsv::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    QFETCH(bool, fromUtf8);
    QFETCH(QChar, separator);
    const CsvText decoded = decodeCsv(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.encoding, encoding);
    QCOMPARE(decoded.fromUtf8, fromUtf8);
    QCOMPARE(decoded.separator, separator);
}

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
