// Small helpers the pages share; plain functions with no state of their own.
.pragma library

// Entry `index` of a text list, empty where the list is missing or short.
function langText(list, index) {
    return list && index < list.length ? list[index] : ""
}

// `v` held inside 0..highest.
function clamp(v, highest) {
    return Math.max(0, Math.min(highest, v))
}

// Shows or hides a dialog together with the overlay beneath it.
function showWithMask(dialog, mask, shown) {
    dialog.visible = shown
    if (mask)
        mask.visible = shown
}

// Every dialog of the scene opens here: over the overlay `mask`, and centred
// in an area of areaWidth x areaHeight when one is given (a dialog that fills
// its area keeps its place).
function openDialog(dialog, mask, areaWidth, areaHeight) {
    if (areaWidth !== undefined) {
        dialog.x = (areaWidth - dialog.width) / 2
        dialog.y = (areaHeight - dialog.height) / 2
    }
    showWithMask(dialog, mask, true)
}

// ... and closes here, taking the overlay away with it.
function closeDialog(dialog, mask) {
    showWithMask(dialog, mask, false)
}

// The names of a list model's rows, in row order (role `role`).
function modelNames(model, role) {
    var names = []
    for (var i = 0; model && i < model.count; ++i)
        names.push(model.get(i)[role])
    return names
}

// A stored name list without its padding entry: a list of exactly one name
// is kept with a placeholder second entry, which is no name of its own.
function dropPlaceholder(names, placeholder) {
    return names.length === 2 && names[1] === placeholder ? [names[0]] : names
}
