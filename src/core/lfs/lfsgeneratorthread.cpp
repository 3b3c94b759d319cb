// SPDX-License-Identifier: GPL-3.0-or-later
#include "lfs/lfsgeneratorthread.h"

#include "lfs/displayglyphsource.h"
#include "lfs/lfsgenerator.h"

#include <QThread>

#include <functional>

namespace {

/// The worker's glyph source: the editor's renderer on matrices of its own, telling
/// the caller about the cells and every glyph it drew.
class ObservedGlyphSource : public LfsGlyphSource
{
public:
    using Cells = std::function<void(QSize largeCell, QSize smallCell)>;
    using Drawn = std::function<void(Font font, const QImage &cell)>;

    ObservedGlyphSource(const TUserFont *largeFont, const TUserFont *smallFont, Cells cells, Drawn drawn)
        : m_cells(std::move(cells)), m_drawn(std::move(drawn))
    {
        m_source.SetUserFonts(largeFont, smallFont);
    }

    bool Prepare(const ProjectRecord &project, QSize largeCell, QSize smallCell, QString *error) override
    {
        if (!m_source.Prepare(project, largeCell, smallCell, error))
            return false;
        m_cells(largeCell, smallCell);
        return true;
    }

    QImage Render(Font font, uchar code) override
    {
        QImage cell = m_source.Render(font, code);
        m_drawn(font, cell);
        return cell;
    }

    void Finish() override { m_source.Finish(); }

private:
    DisplayGlyphSource m_source;
    Cells m_cells;
    Drawn m_drawn;
};

} // namespace

LfsGeneratorThread::LfsGeneratorThread(QObject *parent) : QObject(parent) {}

LfsGeneratorThread::~LfsGeneratorThread()
{
    // The worker emits through this object and uses the generator until it ends.
    Wait();
}

void LfsGeneratorThread::SetUserFonts(const TUserFont *large, const TUserFont *small)
{
    m_largeFont = large;
    m_smallFont = small;
}

bool LfsGeneratorThread::Start(LfsGenerator *generator)
{
    if (!generator || IsRunning())
        return false;
    m_generator = generator;
    // Copies, so the worker never reads fonts the starting thread may change.
    TUserFont large = m_largeFont ? *m_largeFont : TUserFont();
    TUserFont small = m_smallFont ? *m_smallFont : TUserFont();
    m_thread.reset(QThread::create([this, generator, large = std::move(large), small = std::move(small)]() mutable {
        runOnWorker(generator, std::move(large), std::move(small));
    }));
    m_thread->setObjectName(QStringLiteral("LfsGenerator"));
    // Emitted by the worker after its last signal: queued behind every one of them.
    connect(m_thread.get(), &QThread::finished, this, &LfsGeneratorThread::workerEnded, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void LfsGeneratorThread::runOnWorker(LfsGenerator *generator, TUserFont largeFont, TUserFont smallFont)
{
    ObservedGlyphSource glyphs(
        largeFont.IsEmpty() ? nullptr : &largeFont, smallFont.IsEmpty() ? nullptr : &smallFont,
        [this](QSize largeCell, QSize smallCell) { Q_EMIT cellsPrepared(largeCell, smallCell); },
        [this](LfsGlyphSource::Font font, const QImage &cell) {
            Q_EMIT glyphDrawn(font == LfsGlyphSource::Font::Large, cell);
        });
    generator->SetGlyphSource(&glyphs);
    generator->Report.SetLineAdded([this](const QString &line) { Q_EMIT lineAdded(line); });
    generator->SetProgress([this](qint64 bytesUsed) { Q_EMIT progress(bytesUsed); });

    generator->Run();

    generator->SetProgress({});
    generator->Report.SetLineAdded({});
    generator->SetGlyphSource(nullptr);
}

void LfsGeneratorThread::workerEnded()
{
    if (!m_thread)
        return;
    // The signal comes just before the thread ends: the wait is short.
    m_thread->wait();
    m_thread.reset();
    m_generator = nullptr;
    Q_EMIT finished();
}

void LfsGeneratorThread::Wait()
{
    if (m_thread)
        m_thread->wait();
}
