#pragma once

#include <atomic>

#include "features/meters/wave_render.h"
#include "foundation/tasks/state_util.h"
#include "platform/kit/window.h"
#include "platform/messages/messages.h"
#include "recording/capture/audio_recoder.h"

namespace mivo {

/// "audioWave": the scrolling level picture of one sound source, which it captures by itself. It is repainted only
/// when there is a new picture and it can be seen.
class SCtrlAudio final : public SOUI::SWindow, public IProcessCapture {
public:
    static constexpr char kClassName[] = "audioWave";

    SCtrlAudio();
    ~SCtrlAudio() override;

    /// Choose its device before Start(), or before restarting it.
    CqAudioRecoder& GetPump() { return pump_; }

    void Start();
    /// The last picture stays.
    void Stop();
    /// Freezes the picture, or lets it go on from where it stopped.
    void Pause(bool pause);
    /// `color` is 0xAARRGGBB.
    void SetColor(int index, QRgb color) { renderer_.SetColor(index, color); }

    int OnProcessCapture(const CqAudioFrame* frame) override;

protected:
    void OnAttributeChanged() override;
    void OnSize() override;
    void OnPaint(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum State : int { kRunning = 1, kPaused = 2 };

    QSize GetPixelSize() const;
    void OnNewFormat(int channels, int framesPerBuffer);
    void ResizeRenderer();

    /// Written on the UI thread, read on the pump's.
    std::atomic<int> channels_ = 0;
    std::atomic<int> framesPerBuffer_ = 0;
    std::atomic<bool> formatAsked_ = false;
    CStateUtil state_;
    MessageWindow repainter_; ///< Brings the news of a picture to the UI thread.
    CWaveRender renderer_;
    CqAudioRecoder pump_;
};

} // namespace mivo
