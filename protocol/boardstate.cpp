#include "protocol/boardstate.h"

#include <QHash>

#include "protocol/boardstatefield.h"

namespace {

// A value runs to the end of its line; a name with a line break in it would
// otherwise start a field of its own.
QByteArray oneLine(QByteArray value)
{
    return value.replace('\n', ' ').replace('\r', ' ');
}

} // namespace

bool operator==(const BoardState& a, const BoardState& b)
{
    for (const BoardStateField& field : boardStateFields()) {
        if (!field.same(a, b))
            return false;
    }
    return true;
}

QByteArray encodeBoardState(const BoardState& state)
{
    QByteArray out;
    for (const BoardStateField& field : boardStateFields()) {
        out += field.wireKey;
        out += '=';
        out += oneLine(field.toWire(state));
        out += '\n';
    }
    return out;
}

BoardState decodeBoardState(QByteArrayView text)
{
    // The last line of a key wins, as it did when each line was applied in turn.
    QHash<QByteArrayView, QByteArrayView> values;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(line.first(equals), line.sliced(equals + 1));
        start = end + 1;
    }
    BoardState state;
    for (const BoardStateField& field : boardStateFields())
        field.fromWire(state, values.value(QByteArrayView(field.wireKey)));
    return state;
}
