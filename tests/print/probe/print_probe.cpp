// Throwaway probe: prints pages through QPrinter to a CUPS queue, one job per
// page, the way the result window does. Not part of the build.
//
//   print_probe QUEUE PAGES [TEXT]
//
// Prints what QPrinterInfo sees, then submits PAGES jobs titled "[1]".."[n]".
#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 3) {
        std::fprintf(stderr, "usage: print_probe QUEUE PAGES [TEXT]\n");
        return 2;
    }
    const QString queue = QString::fromLocal8Bit(argv[1]);
    const int pages = QString::fromLocal8Bit(argv[2]).toInt();
    const QString text = argc > 3 ? QString::fromUtf8(argv[3])
                                  : QStringLiteral("Dotshift probe");

    const QStringList names = QPrinterInfo::availablePrinterNames();
    out << "available: " << names.join(QLatin1Char(',')) << "\n";
    out << "default: " << QPrinterInfo::defaultPrinterName() << "\n";
    out.flush();
    if (!names.contains(queue)) {
        std::fprintf(stderr, "queue not visible to Qt\n");
        return 1;
    }

    for (int p = 1; p <= pages; ++p) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue);
        printer.setDocName(QStringLiteral("[%1]").arg(p));
        if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat) {
            std::fprintf(stderr, "printer not native/valid for page %d\n", p);
            return 1;
        }
        QPainter painter;
        if (!painter.begin(&printer)) {
            std::fprintf(stderr, "QPainter::begin failed for page %d\n", p);
            return 1;
        }
        QFont f(QStringLiteral("IPAGothic"));
        f.setPointSize(14);
        painter.setFont(f);
        painter.drawText(QPointF(200, 400), QStringLiteral("%1 page %2").arg(text).arg(p));
        // end() hands the spooled file to CUPS; false means the job was refused.
        if (!painter.end()) {
            std::fprintf(stderr, "QPainter::end failed for page %d\n", p);
            return 1;
        }
        out << "submitted [" << p << "]\n";
        out.flush();
    }
    return 0;
}
