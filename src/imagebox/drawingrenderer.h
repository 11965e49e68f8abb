#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QRect>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Renders parts of a drawing from its curves on a worker thread, for a pane that shows the drawing larger than its
// preview. Requests that come while a part renders replace one another, so that zooming and scrolling never queue
// up work; only the latest is rendered. A drawing that cannot be read gives no parts.
class DrawingRenderer : public QObject
{
    Q_OBJECT

public:
    DrawingRenderer(const QByteArray &svgData, QObject *parent = nullptr);
    // Waits for a part under way.
    ~DrawingRenderer() override;

    // The region of the preview, in its pixels, shown at zoom percent as a picture of size; nothing is done when
    // that was the last request already.
    void request(const QRect &region, int zoom, const QSize &size);

signals:
    // Emitted from the worker thread; connections to the window's objects are queued.
    void ready(const QRect &region, int zoom, const QImage &part);

private:
    struct Request
    {
        QRect region;
        int zoom = 0;
        QSize size;
        bool operator==(const Request &) const = default;
    };

    void run();

    const QByteArray m_svgData;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Request> m_pending;
    Request m_lastRequest;
    bool m_stopping = false;
    std::thread m_worker; // last: started once the fields above are made
};
