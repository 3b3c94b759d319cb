// SPDX-License-Identifier: GPL-3.0-or-later
#include "flashtransfer/transfercopy.h"

#include "lfs/lfsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
struct Texts {
    // Gives tr() with the TransferCopy context in a file that has no QObject.
    Q_DECLARE_TR_FUNCTIONS(TransferCopy)
};
} // namespace

using namespace Qt::StringLiterals;

TransferSource TransferCopy::Check(const QString &path)
{
    TransferSource source;
    // The file's bytes land in source.Bytes while it is checked.
    const LfsReadResult read = LfsFile::read(path, &source.Bytes);
    if (!read.ok()) {
        source.Error = read.Error;
    } else if (read.File->Damaged() || !read.File->CrcMatches) {
        // A damaged file or a CRC mismatch is an error, with each listed problem as a detail line.
        source.Error = Texts::tr("%1 ist beschädigt und wird nicht gesendet:").arg(path);
        for (const auto &p : read.File->Problems)
            source.Details.append(p.Text);
    } else {
        source.StandIns = read.File->StandIns;
    }
    // A failed source never carries bytes.
    if (!source.ok())
        source.Bytes.clear();
    return source;
}

bool TransferCopy::Create(const QString &folder, const QByteArray &bytes, QString *error)
{
    // The previous copy is deleted first, even when this creation then fails.
    Remove();
    QTemporaryFile file(QDir(folder).filePath(u"orvdisa-XXXXXX.lfs"_s));
    file.setAutoRemove(true);
    const auto failed = [&](const QString &why) {
        if (error)
            *error = (file.fileName().isEmpty() ? folder : file.fileName()) + u": "_s + why;
        return false;
    };
    if (!file.open())
        return failed(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failed(file.errorString());
    // The bytes are forced to disk before the path is handed out.
    if (::fsync(int(file.handle())) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    // Only a complete copy is kept; on any earlier return the QTemporaryFile destructor deletes
    // the partial file.
    file.setAutoRemove(false);
    m_path = file.fileName();
    return true;
}

void TransferCopy::Remove()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    // The path is forgotten whether or not the removal succeeded.
    m_path.clear();
}
