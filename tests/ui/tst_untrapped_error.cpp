// The box that reports an untrapped error: its title, its text and its one
// button, in Spanish.
#include "ui/untrapped_error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace korivanta;

class TestUntrappedError : public QObject {
    Q_OBJECT
private slots:
    void boxSpeaksSpanish()
    {
        resetProgramEnding();
        // A null reporter is set first, so the report goes to the message box that this test
        // reads.
        setUntrappedErrorReporter(nullptr);
        QString title, text;
        QStringList buttons;
        // A zero-delay timer fires only once an event loop runs, so the box is read while the
        // report is still showing it. done(0) closes the box and lets the report return. Only a
        // visible top-level message box named UntrappedErrorBox is read.
        QTimer::singleShot(0, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (!box || box->objectName() != QLatin1String("UntrappedErrorBox") || !box->isVisible())
                    continue;
                title = box->windowTitle();
                text = box->text();
                for (QAbstractButton *b : box->buttons())
                    buttons << b->text();
                box->done(0);
            }
        });
        reportUntrappedError(UntrappedError(ErrorNumber::DatabaseNotFound, QStringLiteral("No se encuentra.")));
        resetProgramEnding();
        QCOMPARE(title, QStringLiteral("KORIVANTA"));
        // The text is the error's number, then a colon, then the message passed in.
        QCOMPARE(text, QStringLiteral("Error 3024: No se encuentra."));
        // There is exactly one button, with its label in Spanish.
        QCOMPARE(buttons, QStringList{QStringLiteral("Aceptar")});
    }
};

QTEST_MAIN(TestUntrappedError)
#include "tst_untrapped_error.moc"
