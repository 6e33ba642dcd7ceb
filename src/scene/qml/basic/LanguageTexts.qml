// The second language's text lists from the language file, one group per list.
// What the file lacks (the whole file, a group, or entries at the end of a
// group) keeps its English text, entry by entry, and report() writes one
// debug line naming the missing file or entries.
import QtQuick

QtObject {
    id: texts

    property string code
    readonly property var groups: ["main", "keyMatrix", "keyMenu", "macroEditor", "gunControl", "macroKey", "other"]
    // "group first-last" for every run of missing entries, in load order.
    property var missing: []
    property int groupsRead: 0
    property int groupsFound: 0
    // The debug line of the last report(), empty when nothing was missing.
    property string reportText

    // The loaded list, or the English one where the loaded list has no entry.
    function load(type, english) {
        var loaded = ui_View.getGlobalStrings(type, code)
        if (!loaded)
            loaded = []
        groupsRead++
        if (loaded.length > 0)
            groupsFound++
        var result = []
        var runStart = -1
        for (var i = 0; i < Math.max(english.length, loaded.length); ++i) {
            var present = i < loaded.length && loaded[i] !== undefined && loaded[i] !== null
            result.push(present ? String(loaded[i]) : english[i])
            if (!present && runStart < 0)
                runStart = i
            if (present && runStart >= 0) {
                noteMissing(type, runStart, i - 1)
                runStart = -1
            }
        }
        if (runStart >= 0)
            noteMissing(type, runStart, result.length - 1)
        return result
    }

    function noteMissing(type, first, last) {
        missing.push(groups[type] + " " + (first === last ? String(first) : first + "-" + last))
    }

    function fileName() {
        return "./modules/i18n/" + code + ".ini"
    }

    function report() {
        if (groupsRead > 0 && groupsFound === 0)
            reportText = "Language file " + fileName() + " missing or empty; English texts shown"
        else if (missing.length > 0)
            reportText = "Language file " + fileName() + " lacks entries " + missing.join(", ")
                         + "; English texts shown for them"
        else
            reportText = ""
        if (reportText !== "")
            console.debug(reportText)
        missing = []
        groupsRead = 0
        groupsFound = 0
    }
}
