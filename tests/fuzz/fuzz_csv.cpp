// Fuzzes the word lists' CSV reader with any bytes. What must hold for every
// input:
// - decoding gives one of the three encodings and one of the three separators;
// - every record has at least one field, and records start on rising lines,
//   none beyond the number of line breaks plus one;
// - a bound on the records gives the first records of the unbounded reading;
// - the records written back as CSV (every field quoted, quotes doubled) read
//   back as the same records.
#include "wordstore/csv.h"

#include <cstdio>
#include <cstdlib>

using namespace korivanta;
using namespace korivanta::wordstore;

namespace {

void check(bool ok, const char *what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_csv: %s\n", what);
    std::abort();
}

QString written(const QList<CsvRecord> &records, QChar separator)
{
    QString out;
    for (const CsvRecord &r : records) {
        QStringList quoted;
        for (QString field : r.fields)
            quoted << QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        out += quoted.join(separator) + QStringLiteral("\r\n");
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const CsvText t = decodeCsv(bytes);
    check(t.encoding == QLatin1String("UTF-8") || t.encoding == QLatin1String("UTF-16") ||
              t.encoding == QLatin1String("Windows-1252"),
          "a known encoding");
    check(t.fromUtf8 == (t.encoding != QLatin1String("Windows-1252")), "fromUtf8 matches the encoding");
    check(t.separator == QLatin1Char(',') || t.separator == QLatin1Char(';') || t.separator == QLatin1Char('\t'),
          "a known separator");

    const QList<CsvRecord> records = parseCsvRecords(t.text, t.separator);
    const qsizetype breaks = t.text.count(QLatin1Char('\n')) + t.text.count(QLatin1Char('\r'));
    qsizetype previous = 0;
    for (const CsvRecord &r : records) {
        check(!r.fields.isEmpty(), "a record has a field");
        check(r.line > previous, "records start on rising lines");
        check(r.line <= breaks + 1, "no record beyond the last line");
        previous = r.line;
    }

    const qsizetype bound = qsizetype(size % 5);
    const QList<CsvRecord> first = parseCsvRecords(t.text, t.separator, bound);
    check(first.size() == qMin(bound, records.size()), "the bound is the number read");
    for (qsizetype i = 0; i < first.size(); ++i)
        check(first[i].fields == records[i].fields && first[i].line == records[i].line, "the first records");

    const QList<CsvRecord> again = parseCsvRecords(written(records, t.separator), t.separator);
    check(again.size() == records.size(), "written back: as many records");
    for (qsizetype i = 0; i < again.size(); ++i)
        check(again[i].fields == records[i].fields, "written back: the same fields");
    return 0;
}
