/*
 * Decodes the best audio stream of a file one packet at a time and converts its frames to the
 * wanted format. At the end of the file Read empties the decoder, then the converter, and closes
 * the decoder, so that further calls return false at once.
 */
#include "platform/effects/sound_file_reader.h"

namespace mivo::RAE {

bool SoundFileReader::Open(const std::string& path, const AEFormat& format) {
    // Read goes by the decoder alone, so dropping it first keeps Read false if a step below fails.
    decoder_.reset();
    converter_ = {};
    decoded_ = {};
    wanted_ = format;
    if (!packet_ || !frame_ || OpenInputFile(path, file_) < 0) {
        return false;
    }
    stream_ = av_find_best_stream(file_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    return stream_ >= 0 &&
           OpenDecoder(*file_->streams[stream_]->codecpar, file_->streams[stream_]->time_base, decoder_) == 0;
}

bool SoundFileReader::Read(Samples& samples) {
    if (!decoder_) {
        return false;
    }
    const bool more = av_read_frame(file_.get(), packet_.get()) >= 0;
    if (!more || packet_->stream_index == stream_) {
        // The null packet at the end makes the decoder release the frames it still holds.
        avcodec_send_packet(decoder_.get(), more ? packet_.get() : nullptr); // A damaged packet is skipped.
    }
    av_packet_unref(packet_.get());
    while (avcodec_receive_frame(decoder_.get(), frame_.get()) >= 0) {
        Append(*frame_, samples);
    }
    if (!more) {
        converter_.Drain(samples);
        decoder_.reset();
    }
    return more;
}

void SoundFileReader::Append(const AVFrame& frame, Samples& samples) {
    if (FormatOf(frame) != decoded_) {
        decoded_ = FormatOf(frame);
        // The tail of the sound in the old format has to come out before the converter is opened
        // for the new one.
        converter_.Drain(samples);
        converter_.Open(decoded_, wanted_);
    }
    if (converter_.IsOpen()) {
        converter_.Convert(frame.extended_data, frame.nb_samples, samples);
    }
}

} // namespace mivo::RAE
