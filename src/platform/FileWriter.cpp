/*
 * Runs the atomic file writer on a Qt path and turns its write error into a returned message and
 * reason.
 */
#include "platform/FileWriter.h"

#include <QFile>
#include <QFileInfo>

#include "files/AtomicFileWriter.h"

namespace dotshift::platform {

std::optional<FileWriteProblem> WriteFileAtomically(const QString& path, std::string_view bytes,
                                                    files::FileSystem& fileSystem)
{
    // Only FileWriteError becomes a result; an exception of another type passes through to the
    // caller.
    try {
        files::AtomicFileWriter writer(QFile::encodeName(path).toStdString(), fileSystem);
        writer.Write(bytes);
        writer.Commit();
        return std::nullopt;
    } catch (const files::FileWriteError& error) {
        return FileWriteProblem{
            (QFileInfo(path).absoluteFilePath() + QStringLiteral(" に書き込めません"))
                .toStdString(),
            error.Reason()};
    }
}

}  // namespace dotshift::platform
