// Crossing the drawn edge of a round shape, for the scene tests that hold the
// edges smooth. The software scene graph fills a round Rectangle that has a
// gradient without antialiasing: its edge goes straight from the outside to
// the shape's full colour, where a smooth edge blends the two.
//
// On each of `lines` lines the steps t = first .. last - 1 run across the
// edge, inwards; value(line, t) is the channel measured there and
// outside(line) its value outside the shape. The edge is the first step that
// differs from the outside by more than 0.03; it is a blend when the value
// four steps further in is higher by more than 0.05. Returns how many lines
// crossed the edge and on how many of them it was a blend.
.pragma library

function cross(lines, first, last, outside, value) {
    var crossed = 0
    var blended = 0
    for (var line = 0; line < lines; ++line) {
        var out = outside(line)
        for (var t = first; t < last; ++t) {
            var v = value(line, t)
            if (v - out < 0.03)
                continue
            crossed++
            if (v < value(line, t + 4) - 0.05)
                blended++
            break
        }
    }
    return { crossed: crossed, blended: blended }
}
