#pragma once

#include <QImage>
#include <array>
#include <atomic>
#include <functional>
#include <thread>

#include "features/meters/sample_ring.h"
#include "platform/os/semaphore.h"
#include "recording/capture/bounded_queue.h"
#include "recording/capture/commands.h"

namespace mivo {

/// Tells the render thread to draw and publish.
struct CCmdFlushImg final : ICmd {
    static constexpr int kType = 3;
    int GetType() const override { return kType; }
};

/// Turns captured sound into a scrolling picture of its level, off the UI thread. A data thread reduces every five
/// frames to one column of pixels; a render thread draws the columns and publishes the picture.
///
/// PushFrame is for the capture thread, the rest for the UI thread.
class CWaveRender {
public:
    /// `onPicture` is called after each new picture, mostly on the render thread.
    explicit CWaveRender(std::function<void()> onPicture);
    ~CWaveRender();

    /// In device pixels. Only while the threads are stopped.
    void Resize(int width, int height, int channels, int framesPerBuffer);
    void StartThreads();
    void StopThreads();
    /// Forgets the sound. The published picture stays until the next one.
    void Clear();

    /// Replaces one of the eleven brushes. The first fills the wave.
    void SetColor(int index, QRgb color);
    /// While nobody can see the picture, the columns are kept but not drawn.
    void SetOnView(bool onView);

    void PushFrame(const CqAudioFrame& frame);
    /// Null before the first Resize.
    QImage GetImage() const;

private:
    void DataThread();
    std::vector<CqAudioFrame> TakeBatch();
    void RequestPicture();
    void RenderThread();
    void Draw();
    void Publish(QImage picture);

    const std::function<void()> onPicture_;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> onView_ = true;

    std::mutex framesMutex_;
    std::deque<CqAudioFrame> frames_;

    std::mutex ringMutex_; ///< Guards these three, which decide the next picture.
    CSampleRing ring_;
    int undrawnColumns_ = 0; ///< The newest ones, which the published picture lacks.
    std::array<QRgb, 11> brushes_{0xFFFF9623, 0xDFFF9623, 0xBFFF9623, 0x9FFF9623, 0x7FFF9623, 0x5FFF9623,
                                  0x3FFF9623, 0x1FFF9623, 0x0FFF9623, 0x0FFF9623, 0x0FFF9623};
    QSize size_; ///< Changes only while the threads are stopped.

    mutable std::mutex imageMutex_;
    QImage published_;

    CBoundedQueue<std::shared_ptr<ICmd>> commands_;
    os::Semaphore wakeDataThread_;
    os::Semaphore wakeRenderThread_;
    std::thread dataThread_;
    std::thread renderThread_;
};

} // namespace mivo
