#include "features/meters/ctrl_audio.h"

#include <QPainter>

namespace mivo {

namespace {

constexpr MessageId UM_NEW_PICTURE = WM_USER;
/// wParam: channels, lParam: frames per buffer.
constexpr MessageId UM_NEW_FORMAT = WM_USER + 1;

} // namespace

SCtrlAudio::SCtrlAudio()
    : repainter_([this](const Message& message) {
          if (message.id == UM_NEW_FORMAT) {
              OnNewFormat(static_cast<int>(message.wParam), static_cast<int>(message.lParam));
          } else {
              Invalidate();
          }
          return 0;
      }),
      renderer_([this] { PostMessage(repainter_.Handle(), {UM_NEW_PICTURE}); }) {
    renderer_.SetOnView(false);
}

SCtrlAudio::~SCtrlAudio() {
    Stop();
}

void SCtrlAudio::Start() {
    pump_.SetSink(this, AUDIO_SOURCE_MIC);
    pump_.Start();
    state_.SetState(kRunning);
}

void SCtrlAudio::Stop() {
    pump_.Stop();
    renderer_.StopThreads();
    renderer_.Clear();
    state_.SetState(0);
    channels_ = 0;
    framesPerBuffer_ = 0;
}

void SCtrlAudio::Pause(bool pause) {
    pause ? state_.AddState(kPaused) : state_.RemoveState(kPaused);
}

/// The device opens after Start() has returned, so the first frame tells its format.
int SCtrlAudio::OnProcessCapture(const CqAudioFrame* frame) {
    if (!state_.HasState(kRunning) || state_.HasState(kPaused)) {
        return 0;
    }
    if (frame->channels != channels_ || frame->frames != framesPerBuffer_) {
        if (!formatAsked_.exchange(true)) {
            PostMessage(repainter_.Handle(), {UM_NEW_FORMAT, static_cast<std::uintptr_t>(frame->channels),
                                              static_cast<std::intptr_t>(frame->frames)});
        }
        return 0;
    }
    renderer_.PushFrame(*frame);
    return 0;
}

void SCtrlAudio::OnNewFormat(int channels, int framesPerBuffer) {
    if (state_.HasState(kRunning)) {
        channels_ = channels;
        framesPerBuffer_ = framesPerBuffer;
        ResizeRenderer();
    }
    formatAsked_ = false;
}

/// With a background of its own, the meter spares the windows behind it twenty repaints a second.
void SCtrlAudio::OnAttributeChanged() {
    const SOUI::WindowStyle& style = GetStyle();
    setAttribute(Qt::WA_OpaquePaintEvent,
                 style.background.isValid() && style.background.alphaF() == 1 && style.round == 0);
}

void SCtrlAudio::OnSize() {
    if (state_.HasState(kRunning)) {
        ResizeRenderer();
    }
}

void SCtrlAudio::OnPaint(QPainter& painter) {
    SWindow::OnPaint(painter);
    if (renderer_.GetImage().size() != GetPixelSize()) {
        OnSize(); // The window has moved to a screen with another scale.
    }
    if (const QImage picture = renderer_.GetImage(); picture.size() == GetPixelSize()) {
        painter.drawImage(QRectF(GetClientRect().topLeft(), QSizeF(picture.size()) / devicePixelRatio()), picture);
    }
}

// Qt also sends these two when the window is minimised and restored.
void SCtrlAudio::showEvent(QShowEvent*) {
    renderer_.SetOnView(true);
}

void SCtrlAudio::hideEvent(QHideEvent*) {
    renderer_.SetOnView(false);
}

QSize SCtrlAudio::GetPixelSize() const {
    return GetClientRect().size().expandedTo({0, 0}) * devicePixelRatio();
}

void SCtrlAudio::ResizeRenderer() {
    if (channels_ == 0) {
        return; // Until the first frame.
    }
    const QSize pixels = GetPixelSize();
    renderer_.StopThreads();
    renderer_.Resize(pixels.width(), pixels.height(), channels_, framesPerBuffer_);
    renderer_.StartThreads();
}

} // namespace mivo
