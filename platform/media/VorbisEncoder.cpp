/*
 * Turns 16-bit samples into a complete Ogg Vorbis stream in memory. Samples go as floats into the
 * libvorbis analyser, which cuts them into blocks; the blocks become packets, the packets gather
 * in an Ogg stream, and finished pages are appended to the result. The headers must go in before
 * any audio, and a write of zero samples must close the input.
 */
#include "platform/media/VorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

#include "runtime/Exception.h"

namespace media {

Bytes encodeVorbis(const PcmData& pcm, float quality) {
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.sampleRate < 1) rt::throwError("Cannot encode this sound layout");
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.sampleRate, std::clamp(quality, -0.1f, 1.0f)) != 0) {
        // Throwing skips the cleanup at the end, so the info is cleared here first.
        vorbis_info_clear(&vi);
        rt::throwError("Cannot encode this sound layout");
    }
    Bytes out;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x5EED);
    ogg_page og;
    auto put = [&] {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    // The headers are flushed onto pages of their own, because Vorbis wants the first audio packet
    // to begin a new page.
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    while (ogg_stream_flush(&os, &og)) put();

    const int64_t frames = pcm.frames();
    int64_t done = 0;
    bool eos = false;
    while (!eos) {
        // 10000 frames go in as 4096, 4096 and 1808; the next pass finds 0 left and ends the
        // stream, as the first pass does for empty input.
        int64_t n = std::min<int64_t>(4096, frames - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (int64_t i = 0; i < n; ++i) {
                for (int c = 0; c < pcm.channels; ++c) {
                    buf[c][i] = float(pcm.samples[size_t((done + i) * pcm.channels + c)]) / 32768.0f;
                }
            }
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        ogg_packet op;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    put();
                    eos = ogg_page_eos(&og) != 0;
                }
            }
        }
        if (n <= 0) {
            while (ogg_stream_flush(&os, &og)) {
                put();
                eos = eos || ogg_page_eos(&og) != 0;
            }
            eos = true;
        }
    }
    // Cleared in reverse order of set-up: the analyser state points to the info, so the info goes
    // last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace media
