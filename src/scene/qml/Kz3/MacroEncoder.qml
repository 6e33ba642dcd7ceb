// Turns a macro's action list into the block the mouse plays: the repeat
// count, one two-byte record per key or button action (release flag, delay
// that follows it in 10 ms units, code) and the end marker. Delays before the
// first action and after the last are not played. `keyCodes` is the scene's
// key-name table.
import QtQuick

QtObject {
    property var keyCodes: null

    readonly property int maxLength: 126
    // The longest delay one record can carry: 65535 steps of 100 ms. A longer
    // one is played as this long; it never wraps.
    readonly property int maxUnits: 655350
    readonly property int maxDelayMs: maxUnits * 10

    function actionCode(entry) {
        return entry.type >= 3 ? keyCodes.strTomousecode(entry.info) : keyCodes.strTokeycode(entry.info)
    }

    function isRelease(type) {
        return type === 2 || type === 4
    }

    // The long form of a delay of `units` x 10 ms: [unit code, value].
    function longForm(units) {
        if (units < 100000)
            return [1, Math.floor(units / 2)]
        if (units < 300000)
            return [2, Math.floor(units / 5)]
        return [3, Math.floor(units / 10)]
    }

    // A list model, or an array of { type, info } entries.
    function entriesOf(model) {
        if (Array.isArray(model))
            return model
        var list = []
        for (var i = 0; i < model.count; ++i)
            list.push(model.get(i))
        return list
    }

    // The records after the header: each action with the delay that follows it.
    function records(model) {
        var list = entriesOf(model)
        var first = 0
        while (first < list.length && list[first].type === 0)
            ++first
        if (first >= list.length - 1)
            return []
        var out = []
        var current = { type: list[first].type, code: actionCode(list[first]), units: 0 }
        for (var i = first + 1; i < list.length; ++i) {
            if (list[i].type === 0) {
                current.units += Math.max(0, Math.floor(Number(list[i].info) / 10) || 0)
                continue
            }
            out.push(current)
            current = { type: list[i].type, code: actionCode(list[i]), units: 0 }
        }
        current.units = 1
        out.push(current)
        return out
    }

    function recordBytes(record) {
        var flag = isRelease(record.type) ? 0x80 : 0
        if (record.units < 127)
            return [flag | Math.max(1, record.units), record.code]
        var form = longForm(Math.min(record.units, maxUnits))
        return [flag, record.code, 0, form[0], form[1] >> 8, form[1] & 0xff]
    }

    function deCode(model, repeat) {
        var out = [Math.floor(repeat / 256), repeat % 256]
        var list = records(model)
        if (list.length === 0)
            return out
        for (var i = 0; i < list.length; ++i)
            out = out.concat(recordBytes(list[i]))
        return out.concat([0, 0])
    }

    // The block of a stored macro (its action texts "type,info", the repeat
    // count last, as the store returns them); an absent macro plays nothing.
    function encodeStored(texts) {
        var entries = []
        for (var i = 0; i < texts.length - 1; ++i)
            entries.push({ type: Number(String(texts[i]).charAt(0)), info: String(texts[i]).substring(2) })
        var repeat = texts.length > 0 ? Number(texts[texts.length - 1]) || 0 : 0
        return deCode(entries, repeat)
    }

    function recordCount(model) {
        var list = records(model)
        if (list.length === 0)
            return 2
        var length = 4
        for (var i = 0; i < list.length; ++i)
            length += recordBytes(list[i]).length
        return length
    }
}
