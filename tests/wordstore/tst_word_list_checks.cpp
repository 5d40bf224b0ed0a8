// A teacher's word list, checked from its text alone: which headings name
// which columns, and which rows are refused with what Spanish message (the
// import puts "<list>, línea N: " before it), before anything is read from
// the disk or the database.
#include "wordstore/word_list_checks.h"

#include <QTest>

using namespace korivanta;
using namespace korivanta::wordstore;

class TestWordListChecks : public QObject {
    Q_OBJECT

private slots:
    void heading_data();
    void heading();
    void rows_data();
    void rows();
};

void TestWordListChecks::heading_data()
{
    QTest::addColumn<QStringList>("heading");
    QTest::addColumn<QStringList>("columns"); // the known columns found, in heading order
    QTest::addColumn<QStringList>("problems");

    const QString required =
        QStringLiteral(" (el encabezado debe ser nom_ay,nom_esp,categoria y, si se quiere, dibujo y sonido)");
    // The tool's own names map to themselves.
    QTest::newRow("the tool's names") << QStringList{"nom_ay", "nom_esp", "categoria", "dibujo", "sonido"}
                                      << QStringList{"nom_ay", "nom_esp", "categoria", "dibujo", "sonido"}
                                      << QStringList{};
    // Headings are matched by their meaning, not their position: Castellano maps to nom_esp,
    // Imagen to dibujo and Voz to sonido, and the accent in Categoría does not matter.
    QTest::newRow("Spanish names, accents, any order")
        << QStringList{"Castellano", "Palabra en Aymara", "Categoría", "Imagen", "Voz"}
        << QStringList{"nom_esp", "nom_ay", "categoria", "dibujo", "sonido"} << QStringList{};
    // Surrounding blanks are trimmed and letter case is ignored.
    QTest::newRow("Español with blanks") << QStringList{" Aymara ", "Español", "CATEGORIA"}
                                         << QStringList{"nom_ay", "nom_esp", "categoria"} << QStringList{};
    // An unknown heading is reported but still counted in the width; only the known columns get an
    // index entry.
    QTest::newRow("unknown column")
        << QStringList{"nom_ay", "nom_esp", "categoria", "notas"} << QStringList{"nom_ay", "nom_esp", "categoria"}
        << QStringList{"columna desconocida «notas» (las columnas son: nom_ay, nom_esp, categoria, dibujo, sonido)"};
    // aymara is another name for nom_ay, so the column is indexed once and the repeat is reported
    // as a problem.
    QTest::newRow("twice") << QStringList{"nom_ay", "aymara", "nom_esp", "categoria"}
                           << QStringList{"nom_ay", "nom_esp", "categoria"}
                           << QStringList{"la columna «nom_ay» está dos veces"};
    // A missing required column gets the reminder of the heading the tool expects.
    QTest::newRow("missing category") << QStringList{"nom_ay", "nom_esp"} << QStringList{"nom_ay", "nom_esp"}
                                      << QStringList{"falta la columna «categoria»" + required};
}

void TestWordListChecks::heading()
{
    QFETCH(QStringList, heading);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, problems);

    const ListColumns found = readHeading(heading);
    QCOMPARE(found.problems, problems);
    QCOMPARE(found.count, heading.size());
    // The index maps each known column to its heading position. Walking the positions in order and
    // collecting the matching keys rebuilds heading order, which the index's own iteration order
    // need not follow.
    QStringList inOrder;
    for (int i = 0; i < heading.size(); ++i)
        for (auto c = found.index.cbegin(); c != found.index.cend(); ++c)
            if (c.value() == i)
                inOrder << c.key();
    QCOMPARE(inOrder, columns);
}

void TestWordListChecks::rows_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QStringList>("word"); // nom_ay, nom_esp, categoria, picture, sound, when good

    // clang-format off
    QTest::newRow("good") << QStringList{"wawa", "bebé", "persona", "", ""} << false << QString()
                          << QStringList{"wawa", "bebé", "persona", "", ""};
    // Blanks are trimmed, the typographic apostrophe U+2019 becomes a plain ', and the teacher's
    // Alimentos maps to the category alimento. The file names pass through as written.
    QTest::newRow("teacher's category and apostrophe")
        << QStringList{QStringLiteral(" p\u2019aqalli "), "pan", "Alimentos", "pan.png", "voz/pan.wav"} << false << QString()
        << QStringList{"p'aqalli", "pan", "alimento", "pan.png", "voz/pan.wav"};
    // Missing trailing fields read as empty, so a row may be shorter than the heading.
    QTest::newRow("fewer fields than the heading") << QStringList{"wawa", "bebé", "persona"} << false << QString()
                                                   << QStringList{"wawa", "bebé", "persona", "", ""};
    // A row whose fields are all whitespace is blank, which is not a problem.
    QTest::newRow("blank") << QStringList{" ", "", "\t", "", ""} << true << QString() << QStringList{};
    // A longer row is refused, and the message points to an unquoted comma as a likely cause.
    QTest::newRow("more fields than the heading") << QStringList{"wawa", "bebé", "persona", "", "", "sobra"} << false
        << "la fila tiene 6 campos y el encabezado 5 (¿falta poner entre comillas un texto con coma?)" << QStringList{};
    // The keyboard only types lowercase, so an uppercase letter is refused with a lowercase
    // suggestion.
    QTest::newRow("spelling") << QStringList{"Wawa", "bebé", "persona", "", ""} << false
        << "la palabra «Wawa» no se puede escribir con el teclado: ninguna tecla da «W» (las teclas escriben en minúsculas); ¿quiso decir «wawa»?"
        << QStringList{};
    QTest::newRow("no spanish word") << QStringList{"wawa", "", "persona", "", ""} << false
        << "falta la palabra en castellano (nom_esp) de «wawa»" << QStringList{};
    // clang-format on
}

void TestWordListChecks::rows()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, blank);
    QFETCH(QString, problem);
    QFETCH(QStringList, word);

    // Every row case is read against the full five-column heading.
    const ListColumns columns = readHeading({"nom_ay", "nom_esp", "categoria", "dibujo", "sonido"});
    const RowWord row = checkRowWord(fields, columns);
    QCOMPARE(row.blank, blank);
    QCOMPARE(row.problem, problem);
    // Refused and blank rows carry no word to compare.
    if (word.isEmpty())
        return;
    QCOMPARE((QStringList{row.word.nomAy, row.word.nomEsp, row.word.categoria, row.picture, row.sound}), word);
    // A good row's file names must also pass their own check.
    QCOMPARE(fileNamesProblem(row), QString());
}

QTEST_GUILESS_MAIN(TestWordListChecks)
#include "tst_word_list_checks.moc"
