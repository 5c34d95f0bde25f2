// worksheet.js: the curves' numbers for a worksheet: "CSV" downloads the
// table of the current n and direction, every 0.1 degree from 0.1 to 89.9,
// and "copy" puts it on the clipboard. Its columns are the angle of
// incidence, the angle of refraction (empty in total reflection), R⊥, R∥ and
// their mean, each row the program's own (page_row: two decimals); a header
// row names them, and the file is UTF-8 with a BOM, so that a spreadsheet
// reads its Japanese right.
//
// Depends on: page.js (program, state), curves.js (curveFirst, curveLast),
// save.js (download), controls.js (showMessage).

var csvButton = document.getElementById("csv");
var csvCopy = document.getElementById("csv-copy");
var csvMessage = document.getElementById("csv-message");
messageElements.push(csvMessage);


// The table of a state's n and direction, a row to a line (CRLF), with no
// BOM.
function csvText(s) {
    // The header row, in the page's language (Japanese with its English).
    var lines = [text("worksheet.header")];
    var first = Math.round(curveFirst * 10);
    var last = Math.round(curveLast * 10);
    for (var step = first; step <= last; step++) {
        var row = program.ccall("page_row", "string", ["number", "number", "number"],
                                [s.values.en, step / 10, s.mode]);
        if (row !== "") {
            lines.push(row);
        }
    }
    return lines.join("\r\n") + "\r\n";
}

// The file name of a state's table, such as refraction-n1.50-mode1.csv.
function csvName(s) {
    return "refraction-n" + s.n + "-mode" + s.mode + ".csv";
}

csvButton.addEventListener("click", function () {
    var s = state();
    if (s === null) {
        return;
    }
    download(new Blob(["\uFEFF" + csvText(s)], { type: "text/csv;charset=utf-8" }), csvName(s));
});

csvCopy.addEventListener("click", function () {
    var s = state();
    if (s === null) {
        return;
    }
    var refused = function () {
        showMessage(csvMessage, "worksheet.refused");
    };
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
        refused();
        return;
    }
    navigator.clipboard.writeText(csvText(s)).then(function () {
        showMessage(csvMessage, "worksheet.copied");
    }, refused);
});
