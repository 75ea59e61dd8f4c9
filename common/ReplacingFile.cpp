/*
 * Writes a file through a temporary file in the destination's folder that is renamed over it on
 * commit. The constructor follows a symlink to its target, refuses folders and read-only files,
 * and creates the temporary file. It gives that file the destination's permission bits or, for a
 * new file, those umask would give. commit flushes the file to disk with fsync and renames it into
 * place. The destructor unlinks the temporary file if commit never completed, and every failure is
 * thrown through fail.
 */
#include "ReplacingFile.h"

#include "WorkbookError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::common {

namespace {

mode_t creationMode()
{
    // What a newly created file would get: the process's umask is only readable by setting it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 this gives 0644.
    return 0666 & ~mask;
}

}  // namespace

ReplacingFile::ReplacingFile(const QString& destination)
    : destination_(destination), destinationPath_(QFile::encodeName(destination).toStdString())
{
    // A link is followed: the file it names is replaced and the link stays.
    if (const QFileInfo link(destination); link.isSymLink() && link.exists())
        destinationPath_ = QFile::encodeName(link.canonicalFilePath()).toStdString();
    mode_t mode = creationMode();
    struct stat existing {};
    if (::stat(destinationPath_.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            fail(QStringLiteral("es una carpeta"), 0);
        // A file marked read-only is not replaced, whoever runs the program.
        if ((existing.st_mode & 0222) == 0 || ::access(destinationPath_.c_str(), W_OK) != 0)
            fail(QStringLiteral("el archivo es de sólo lectura"), 0);
        // An existing destination keeps its own permission bits, including the setuid, setgid and
        // sticky ones.
        mode = existing.st_mode & 07777;
    }

    const QFileInfo info(QFile::decodeName(destinationPath_.c_str()));
    // A hidden name beside the destination keeps the later rename inside one folder, and so on one
    // filesystem.
    std::string pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()).toStdString();
    pattern += ".XXXXXX";
    // mkstemp fills in the six X's and creates the file with mode 0600, so fchmod then sets the
    // intended mode.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        fail(QStringLiteral("no se puede crear en esa carpeta"), errno);
    temporary_ = pattern;
    const bool modeSet = ::fchmod(fd, mode) == 0;
    // errno is saved before close, which could overwrite it.
    const int modeError = errno;
    ::close(fd);
    if (!modeSet) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        fail(QStringLiteral("no se pueden fijar sus permisos"), modeError);
    }
}

ReplacingFile::~ReplacingFile()
{
    if (!committed_ && !temporary_.empty())
        ::unlink(temporary_.c_str());
}

void ReplacingFile::commit()
{
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("no se puede reabrir el archivo temporal"), errno);
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    if (!synced)
        fail(QStringLiteral("no se pudo terminar de escribir"), syncError);
    if (std::rename(temporary_.c_str(), destinationPath_.c_str()) != 0)
        fail(QStringLiteral("no se puede sustituir"), errno);
    // Set only after rename succeeds, so a failure anywhere in commit still lets the destructor
    // remove the temporary file.
    committed_ = true;
}

void ReplacingFile::fail(const QString& what, int error) const
{
    QString text = QStringLiteral("No se puede guardar el archivo \"%1\": %2").arg(destination_, what);
    if (error != 0)
        text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    throw WorkbookError(text.toStdString());
}

}  // namespace velmora::common
