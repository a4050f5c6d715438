// Prints the MIME type that Qt's database gives each file named on the command line, one a
// line: the file dialogs of Qt programs and Qt-based file managers decide by this answer.
#include <QCoreApplication>
#include <QMimeDatabase>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QMimeDatabase database;
    for (const QString& path : QCoreApplication::arguments().mid(1)) {
        std::printf("%s\n", qPrintable(database.mimeTypeForFile(path).name()));
    }
    return 0;
}
