// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/userfont.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class LfsGenerator;
class QThread;

/// Runs one generation of an LfsGenerator on a worker thread, so the thread that
/// starts it (a window's) keeps processing its events, and reports the run's progress
/// through signals.
///
/// The glyphs are drawn by the editor's outline-font renderer through layouts and LED
/// matrices of the worker's own, with copies of the bitmap fonts taken when the run
/// starts: nothing the worker draws with is shared with the starting thread.
///
/// The signals are emitted on the worker thread; a receiver living in the starting
/// thread gets them queued, in the order they happened: cellsPrepared before the
/// glyphs drawn in those cells, every report line and glyph before finished().
class LfsGeneratorThread : public QObject
{
    Q_OBJECT
public:
    explicit LfsGeneratorThread(QObject *parent = nullptr);
    /// Waits for a run in progress to end.
    ~LfsGeneratorThread() override;

    LfsGeneratorThread(const LfsGeneratorThread &) = delete;
    LfsGeneratorThread &operator=(const LfsGeneratorThread &) = delete;

    /// The bitmap fonts of the current layouts (not owned; copied by Start).
    void SetUserFonts(const TUserFont *large, const TUserFont *small);

    /// Starts generator->Run() on a new worker thread. Until finished() has been
    /// delivered the generator belongs to the worker and must be neither read nor
    /// changed; for the run it gets the worker's glyph source, report callback and
    /// progress callback, and has none of them afterwards. False, starting nothing,
    /// while a run is in progress.
    bool Start(LfsGenerator *generator);

    /// From Start until finished() has been delivered.
    bool IsRunning() const { return m_generator != nullptr; }
    /// Blocks until the worker of a run in progress has ended (finished() still
    /// follows through the event loop).
    void Wait();

Q_SIGNALS:
    /// The glyph cells of the run: the large font's (upright) and the small font's.
    void cellsPrepared(QSize largeCell, QSize smallCell);
    /// A glyph has been drawn: the cell's content (exactly 0x00FFFFFF lit, 0 unlit).
    void glyphDrawn(bool largeFont, const QImage &cell);
    /// Bytes of the flash data used so far (see LfsGenerator::Progress).
    void progress(qint64 bytesUsed);
    /// A line was added to the generator's report.
    void lineAdded(const QString &line);
    /// The run has ended; its result is the generator's LastOutcome().
    void finished();

private:
    void runOnWorker(LfsGenerator *generator, TUserFont largeFont, TUserFont smallFont);
    void workerEnded();

    const TUserFont *m_largeFont = nullptr;
    const TUserFont *m_smallFont = nullptr;
    LfsGenerator *m_generator = nullptr;
    std::unique_ptr<QThread> m_thread;
};
