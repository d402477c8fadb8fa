/*
 * Carries captured frames to a finished picture through two worker threads. PushFrame queues
 * frames, the data thread reduces batches of them to columns in the ring, and the render thread
 * adds the undrawn columns to the last published picture and calls onPicture_. Separate mutexes
 * guard the queue, the ring and the picture, so that painting does not hold up capture. Resize
 * changes size_ and may draw by itself, so StopThreads must come before it and StartThreads after.
 */
#include "features/meters/wave_render.h"

#include <QPainter>
#include <algorithm>

#include "platform/os/thread_name.h"

namespace mivo {
namespace {

constexpr std::size_t kMaxQueuedFrames = 100;
constexpr std::size_t kFramesPerColumn = 5;
constexpr double kFullScale = 32767.0;

/// One peak for each channel of the last frame.
std::vector<Peak> ReduceToColumn(const std::vector<CqAudioFrame>& batch) {
    // The batch must not be empty. Peaks start at 0, so each one reaches the zero line: samples of
    // 200 and 300 give 0 to 300, not 200 to 300.
    std::vector<Peak> column(batch.back().channels);
    for (const CqAudioFrame& frame : batch) {
        for (int channel = 0; channel < std::min(frame.channels, batch.back().channels); ++channel) {
            Peak& peak = column[channel];
            for (std::size_t index = channel; index < frame.samples.size(); index += frame.channels) {
                peak.lowest = std::min<int>(peak.lowest, frame.samples[index]);
                peak.highest = std::max<int>(peak.highest, frame.samples[index]);
            }
        }
    }
    return column;
}

/// The wave from the column `first` to the right edge. Silence keeps a line of one pixel.
QPolygon MakeOutline(const std::vector<Peak>& peaks, int first, int height) {
    const int half = height / 2;
    const auto width = static_cast<int>(peaks.size());
    const auto scale = [half](int sample) { return static_cast<int>(sample / kFullScale * half); };
    const auto peakAt = [&](int x) { return peaks[std::min(x, width - 1)]; };
    QPolygon outline;
    // The top edge runs right and the bottom edge runs back. With height 100, half is 50 and a
    // highest sample of 16384 scales to 25, so the top lies at y = 25. Both loops include x =
    // width, where peakAt repeats the last peak, so that the wave fills the final pixel.
    for (int x = first; x <= width; ++x) {
        outline << QPoint(x, half - std::max(scale(peakAt(x).highest), 1));
    }
    for (int x = width; x >= first; --x) {
        outline << QPoint(x, half - scale(peakAt(x).lowest));
    }
    return outline;
}

} // namespace

CWaveRender::CWaveRender(std::function<void()> onPicture) : onPicture_(std::move(onPicture)) {}

CWaveRender::~CWaveRender() {
    StopThreads();
}

void CWaveRender::Resize(int width, int height, int channels, int framesPerBuffer) {
    size_ = {width, height};
    {
        const std::lock_guard lock(ringMutex_);
        ring_.Resize(width, channels);
        undrawnColumns_ = width;
    }
    // Draw builds on the published picture, so one of the new size has to be there first.
    QImage blank(size_, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    Publish(std::move(blank));
    if (framesPerBuffer > 0) {
        Draw();
    }
}

void CWaveRender::StartThreads() {
    stopping_ = false;
    if (!dataThread_.joinable()) {
        dataThread_ = std::thread(&CWaveRender::DataThread, this);
        renderThread_ = std::thread(&CWaveRender::RenderThread, this);
    }
}

// Both threads are started and joined together, so dataThread_ speaks for both. stopping_ is set
// before the wake-ups, since each loop checks it after waking.
void CWaveRender::StopThreads() {
    stopping_ = true;
    if (dataThread_.joinable()) {
        wakeDataThread_.Release();
        dataThread_.join();
        wakeRenderThread_.Release();
        renderThread_.join();
    }
}

void CWaveRender::Clear() {
    const std::scoped_lock lock(framesMutex_, ringMutex_);
    frames_.clear();
    ring_.Clear();
    undrawnColumns_ = size_.width();
}

void CWaveRender::SetColor(int index, QRgb color) {
    const std::lock_guard lock(ringMutex_);
    brushes_.at(index) = color;
    // Marks the full width as undrawn, so that the next picture shows the whole wave in the new
    // colour.
    undrawnColumns_ = size_.width();
}

void CWaveRender::SetOnView(bool onView) {
    onView_ = onView;
    RequestPicture();
}

void CWaveRender::PushFrame(const CqAudioFrame& frame) {
    const std::lock_guard lock(framesMutex_);
    if (frames_.size() >= kMaxQueuedFrames) {
        frames_.clear();
    }
    frames_.push_back(frame);
    if (frames_.size() > kFramesPerColumn) {
        wakeDataThread_.Release();
    }
}

QImage CWaveRender::GetImage() const {
    const std::lock_guard lock(imageMutex_);
    return published_;
}

void CWaveRender::DataThread() {
    os::NameThisThread("wave data");
    for (wakeDataThread_.Wait(); !stopping_; wakeDataThread_.Wait()) {
        // Frames come in bursts whose wake-ups merge. Taking one batch for each would fall ever further behind.
        for (auto batch = TakeBatch(); !batch.empty(); batch = TakeBatch()) {
            const std::vector<Peak> column = ReduceToColumn(batch);
            const std::lock_guard lock(ringMutex_);
            ring_.Push(column);
            undrawnColumns_ = std::min(undrawnColumns_ + 1, size_.width());
        }
        RequestPicture();
    }
}

std::vector<CqAudioFrame> CWaveRender::TakeBatch() {
    const std::lock_guard lock(framesMutex_);
    // Five frames are not enough yet; the sixth releases a batch, as in PushFrame. With 12 queued,
    // two calls take 10 and the third returns nothing.
    if (frames_.size() <= kFramesPerColumn) {
        return {};
    }
    const auto end = frames_.begin() + kFramesPerColumn;
    std::vector batch(std::move_iterator(frames_.begin()), std::move_iterator(end));
    frames_.erase(frames_.begin(), end);
    return batch;
}

void CWaveRender::RequestPicture() {
    if (onView_ && !stopping_) {
        commands_.Push(std::make_shared<CCmdFlushImg>());
        wakeRenderThread_.Release();
    }
}

void CWaveRender::RenderThread() {
    os::NameThisThread("wave render");
    const auto isFlush = [](const auto& command) { return command->GetType() == CCmdFlushImg::kType; };
    for (wakeRenderThread_.Wait(); !stopping_; wakeRenderThread_.Wait()) {
        // TakeAll empties the queue, so several waiting requests cost one drawing.
        if (std::ranges::any_of(commands_.TakeAll(), isFlush)) {
            Draw();
        }
    }
}

/// Smoothing a jagged outline is slow, so the last picture is shifted left and only the new columns are drawn.
void CWaveRender::Draw() {
    std::unique_lock lock(ringMutex_);
    const std::vector<Peak> peaks = ring_.ReadChannel(0);
    // Reset under the same lock that the peaks were read with, so a column pushed during the
    // painting counts for the next picture.
    const int added = std::exchange(undrawnColumns_, 0);
    const QColor color = QColor::fromRgba(brushes_.front());
    lock.unlock();
    if (added <= 0 || peaks.empty() || size_.isEmpty()) {
        return;
    }

    // With a width of 300 and 2 new columns, the copy starts at x = 2 and its last two columns
    // come out transparent. first is then 297, and everything from there on is cleared and
    // redrawn.
    QImage picture = GetImage().copy({QPoint(added, 0), size_});
    const int first = std::max(size_.width() - added - 1, 0); // The column before them slopes towards them.
    QPainter painter(&picture);
    // Source mode replaces pixels; in the default mode a transparent fill would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(first, 0, size_.width() - first, size_.height(), Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(MakeOutline(peaks, first, size_.height()), Qt::WindingFill);
    painter.end();
    Publish(std::move(picture));
    onPicture_();
}

void CWaveRender::Publish(QImage picture) {
    const std::lock_guard lock(imageMutex_);
    published_.swap(picture);
}

} // namespace mivo
