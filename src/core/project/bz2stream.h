// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

/// One bzip2 stream on a device, through libbz2: either compressing into the device
/// (block size 400k, so the stream starts with "BZh4"; default work factor) or
/// decompressing from it.
///
/// Errors are words: data that are not bzip2, data damaged or cut off at a byte of
/// the compressed file, too little memory; a device failure gives the device's own
/// message. errorCode() keeps libbz2's negative result code. The first error
/// sticks: later calls fail at once.
class Bz2Stream
{
public:
    enum class Mode { Compress, Decompress };

    /// Result codes of libbz2 that the stream reports besides the library's own.
    static constexpr int kUnexpectedEof = -7; // BZ_UNEXPECTED_EOF
    static constexpr int kIoError = -6;       // BZ_IO_ERROR

    /// \a device must be open (for writing or reading) and outlive the stream.
    Bz2Stream(QIODevice *device, Mode mode);
    ~Bz2Stream();
    Bz2Stream(const Bz2Stream &) = delete;
    Bz2Stream &operator=(const Bz2Stream &) = delete;

    bool hasError() const { return m_errorCode != 0; }
    /// What went wrong, in words; for a device failure the device's message.
    QString errorString() const { return m_errorString; }
    /// The words for a libbz2 result code; \a compressedOffset is the byte of the
    /// compressed data where reading stopped.
    static QString describe(int code, qint64 compressedOffset);
    /// Compressed bytes consumed (decompressing) so far.
    qint64 compressedBytes() const;
    int errorCode() const { return m_errorCode; }

    // Compressing.
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &data) { return write(data.constData(), data.size()); }
    /// Ends the stream and writes what is left; nothing may be written after it.
    bool finish();

    // Decompressing.
    /// Reads up to \a maxSize bytes. Fewer bytes mean the stream has ended
    /// (atEnd()) or an error occurred (-1 when nothing could be read because of it).
    qint64 read(char *data, qint64 maxSize);
    /// Up to \a maxSize bytes; check hasError() afterwards.
    QByteArray read(qint64 maxSize);
    /// Whether the end of the bzip2 stream was reached.
    bool atEnd() const { return m_streamEnd; }
    /// Reads on to the end of the stream, dropping up to \a limit bytes, so that the
    /// checksums of the last block and of the stream are checked: the data read before
    /// were not verified until then. False when an error occurs; a stream that holds
    /// more than \a limit further bytes is left unread beyond them.
    bool skipToEnd(qint64 limit);
    /// Reads on to the end of the block that holds the data read so far, so that that
    /// block's checksum is checked, and stops there: the blocks after it are not
    /// decompressed. False when an error occurs (damage, a file cut off there).
    bool finishBlock();
    /// Decompressed bytes delivered so far.
    qint64 totalOut() const { return m_totalOut; }

    /// Compresses \a data as one complete stream.
    static bool compress(const QByteArray &data, QByteArray *out, QString *error = nullptr);

private:
    void setError(int code, const QString &detail = QString());
    /// Reads the next part of the compressed input when libbz2 has used up the last one;
    /// false (with the error set) when the device fails.
    bool refillInput();
    /// One BZ2_bzDecompress call on at most the next input step; its return code.
    int decompressStep();

    struct State;
    std::unique_ptr<State> m_state;
    QIODevice *m_device = nullptr;
    Mode m_mode;
    bool m_streamEnd = false;
    bool m_finished = false;
    bool m_sourceEof = false;
    qint64 m_totalOut = 0;
    int m_errorCode = 0;
    QString m_errorString;
};
