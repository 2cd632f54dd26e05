// libFuzzer target for the remote link's frame decoder.
//
// Oracles, beyond the sanitizers:
//  - the verdict does not depend on how the bytes are sliced: the input fed
//    whole and fed in chunks (sizes taken from the input itself) must yield
//    the same frames and the same error;
//  - the frames re-encode to exactly the bytes they were decoded from, so
//    nothing is skipped, invented or reordered;
//  - every byte is accounted for: consumed by a frame, waiting as the start
//    of the next one, or dropped after a fatal header;
//  - any input short enough to be a text survives an encode/decode round trip;
//  - a message id converts to a command or notice only when it is that one's id.

#include "protocol/boardstate.h"
#include "protocol/boardstatefield.h"
#include "protocol/framedecoder.h"
#include "protocol/frameencoder.h"
#include "protocol/messageids.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<Frame> drain(FrameDecoder& d)
{
    std::vector<Frame> out;
    while (auto f = d.takeFrame())
        out.push_back(std::move(*f));
    return out;
}

void checkSlicingDoesNotMatter(QByteArrayView input)
{
    FrameDecoder whole;
    whole.feed(input);
    const std::vector<Frame> frames = drain(whole);

    FrameDecoder sliced;
    std::vector<Frame> slicedFrames;
    for (qsizetype pos = 0; pos < input.size();) {
        const qsizetype n = qMin<qsizetype>(1 + (quint8(input[pos]) % 23), input.size() - pos);
        sliced.feed(input.sliced(pos, n));
        for (Frame& f : drain(sliced))
            slicedFrames.push_back(std::move(f));
        pos += n;
    }
    check(slicedFrames == frames);
    check(sliced.error() == whole.error());
    check(sliced.pendingBytes() == whole.pendingBytes());

    QByteArray reencoded;
    for (const Frame& f : frames) {
        check(f.payload.size() <= MaxPayloadSize);
        const QByteArray bytes = encodeFrame(f);
        check(!bytes.isEmpty());
        reencoded += bytes;
    }
    check(input.startsWith(reencoded));
    if (whole.failed()) {
        check(whole.pendingBytes() == 0);
        check(reencoded.size() < input.size());
    } else {
        check(reencoded.size() + whole.pendingBytes() == input.size());
        check(whole.pendingBytes() < MaxFrameSize);
    }

    // A failed decoder stays failed and quiet.
    if (whole.failed()) {
        const FrameError error = whole.error();
        whole.feed(encodeMessage(1, "x"));
        check(!whole.takeFrame());
        check(whole.error() == error);
    }
}

void checkRoundTrip(QByteArrayView input)
{
    if (input.size() > MaxPayloadSize)
        return;
    qint32 id = 0;
    std::memcpy(&id, input.data(), qMin<size_t>(sizeof id, size_t(input.size())));
    FrameDecoder d;
    d.feed(encodeMessage(id, input));
    // The input as a login's proof and name when it can be one, and as a
    // challenge when it has that size; otherwise the encoder must refuse it.
    const bool loginFits = input.size() >= ProofSize && input.size() <= ProofSize + MaxAppNameSize;
    const QByteArray login = encodeLogin(input.first(qMin<qsizetype>(ProofSize, input.size())),
        input.size() > ProofSize ? input.sliced(ProofSize) : QByteArrayView());
    check(login.isEmpty() != loginFits);
    d.feed(login);
    const QByteArray challenge = encodeChallenge(input);
    check(challenge.isEmpty() != (input.size() == ChallengeSize));
    d.feed(challenge);
    d.feed(encodeHeartbeat());
    const std::vector<Frame> frames = drain(d);
    const std::size_t expected = 2 + (loginFits ? 1 : 0) + (challenge.isEmpty() ? 0 : 1);
    check(!d.failed() && d.pendingBytes() == 0 && frames.size() == expected);
    check(frames[0] == Frame{FrameKind::Message, id, input.toByteArray()});
    if (loginFits)
        check(frames[1] == Frame{FrameKind::Login, 0, input.toByteArray()});
    if (!challenge.isEmpty())
        check(frames[expected - 2] == Frame{FrameKind::Challenge, 0, input.toByteArray()});
    check(frames.back() == Frame{FrameKind::Heartbeat, 0, {}});

    // A state text of any bytes reads without harm; written again it is one
    // line a field, each under its own key in the table's order, and reads
    // back as itself from then on.
    const QByteArray written = encodeBoardState(decodeBoardState(input));
    check(written.endsWith('\n') && !written.contains('\r'));
    const QList<QByteArray> lines = written.chopped(1).split('\n');
    check(std::size_t(lines.size()) == boardStateFields().size());
    for (std::size_t i = 0; i < boardStateFields().size(); ++i)
        check(lines[qsizetype(i)].startsWith(QByteArray(boardStateFields()[i].wireKey) + '='));
    const BoardState settled = decodeBoardState(written);
    check(decodeBoardState(encodeBoardState(settled)) == settled);

    // An id off the wire is either named by nothing or names itself.
    if (const auto command = remoteCommandFromWire(id))
        check(wireId(*command) == id);
    if (const auto notice = scoreboardNoticeFromWire(id))
        check(wireId(*notice) == id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    checkSlicingDoesNotMatter(input);
    checkRoundTrip(input);
    return 0;
}
