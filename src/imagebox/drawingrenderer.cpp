#include "drawingrenderer.h"

#include "freedmemory.h"
#include "svgpreview.h"

#include <memory>

DrawingRenderer::DrawingRenderer(const QByteArray &svgData, QObject *parent)
    : QObject(parent)
    , m_svgData(svgData)
    , m_worker([this] { run(); })
{ }

DrawingRenderer::~DrawingRenderer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void DrawingRenderer::request(const QRect &region, int zoom, const QSize &size)
{
    const Request request { region, zoom, size };
    {
        const std::lock_guard lock(m_mutex);
        if (request == m_lastRequest)
            return;
        m_lastRequest = request;
        m_pending = request;
    }
    m_wake.notify_one();
}

void DrawingRenderer::run()
{
    std::unique_ptr<Morvide::SvgRegionRenderer> drawing;
    try {
        // Read once, on this thread: a detailed drawing takes a while to read.
        drawing = std::make_unique<Morvide::SvgRegionRenderer>(m_svgData);
    } catch (const std::exception &) {
        return; // the pane keeps showing the preview
    }
    // The reading's working memory, freed on this thread, would stay with its arena while the drawing is shown: 20 MB
    // for the drawing of a 35-megapixel scan.
    Morvide::returnFreedMemory();
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_pending; });
            if (m_stopping)
                return;
            request = *m_pending;
            m_pending.reset();
        }
        try {
            const QImage part = drawing->render(request.region.topLeft(), request.zoom / 100.0, request.size);
            emit ready(request.region, request.zoom, part);
        } catch (const std::exception &) {
            // Without memory for this part the pane shows the preview; a later request may fit.
        }
    }
}
