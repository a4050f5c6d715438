// Prints from the result window's printing code to a named print queue, without a dialog:
//
//   print_through_spooler QUEUE pages FROM TO   pages FROM..TO of a 200-line program at 10 pt
//   print_through_spooler QUEUE refused         page 1, which the queue must refuse; prints the
//                                               message the user is shown
//
// Exit 0 when it went as expected, 1 otherwise (with the reason on stderr).
#include <QApplication>
#include <QPrinterInfo>

#include <cstdio>

#include "engine/Cp932.h"
#include "gui/ResultWindow.h"
#include "support/ModalAnswerer.h"
#include "support/NumberedProgram.h"

using namespace dotshift;
using dotshift::testing::ModalAnswerer;

namespace {

int Fail(const QString& reason)
{
    std::fprintf(stderr, "print_through_spooler: %s\n", qPrintable(reason));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const bool pages = args.size() == 5 && args[2] == QLatin1String("pages");
    const bool refused = args.size() == 3 && args[2] == QLatin1String("refused");
    if (!pages && !refused) {
        std::fprintf(stderr, "usage: print_through_spooler QUEUE pages FROM TO | QUEUE refused\n");
        return 2;
    }
    const QString queue = args[1];

    AppSettings settings;
    settings.resultFontSize = 10;
    ResultWindow window(settings, [] {});
    window.HandOver(ProgramText::FromBytes(Utf8ToCp932(testing::NumberedProgram(200)).bytes), "",
                    "/dev/null");
    window.show();

    // Qt sends a job for an unknown printer to the default one: make sure it is ours.
    if (!QPrinterInfo::availablePrinterNames().contains(queue)) {
        return Fail(QStringLiteral("queue %1 not visible to Qt (CUPS_SERVER=%2)")
                        .arg(queue, qEnvironmentVariable("CUPS_SERVER")));
    }
    QPrinter& printer = window.Printing().Printer();
    printer.setPrinterName(queue);
    if (printer.printerName() != queue || printer.outputFormat() != QPrinter::NativeFormat) {
        return Fail(QStringLiteral("the printer is %1, not the queue %2")
                        .arg(printer.printerName(), queue));
    }

    ModalAnswerer answerer(ModalAnswerer::ClickInBoxes(QStringLiteral("OK")));
    if (pages) {
        window.Printing().Print(window.ConvertedPane(), ResultPrinter::Range::Pages,
                                args[3].toInt(), args[4].toInt());
        for (const auto& box : answerer.boxes) {
            return Fail(QStringLiteral("printing failed: %1").arg(box.text));
        }
        return 0;
    }
    window.Printing().Print(window.ConvertedPane(), ResultPrinter::Range::Pages, 1, 1);
    if (answerer.boxes.size() != 1) {
        return Fail(QStringLiteral("expected one message box for the refused job, got %1")
                        .arg(answerer.boxes.size()));
    }
    std::printf("%s\n", answerer.boxes[0].text.toUtf8().constData());
    return 0;
}
