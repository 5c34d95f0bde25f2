// worksheet.js: the curves' numbers for a worksheet: "CSV" downloads the
// table of the current n and direction, at every step of the keys' angle
// (page_limits), and "copy" puts it on the clipboard. Its columns are the
// angle of incidence, the angle of refraction (empty in total reflection),
// R⊥, R∥ and their mean, each row the program's own (page_row: two
// decimals); a header row names them, and the file is UTF-8 with a BOM, so
// that a spreadsheet reads its Japanese right. Its separators and decimal
// sign are the page language's (csv.js).
//
// State owned here: none.
import { keyAngles } from "./curves.js";
import { csvText, pastedText } from "./csv.js";
import { download } from "./download.js";
import { language, text } from "./lang.js";
import { showMessage } from "./messages.js";
import { decimalSign } from "./numbers.js";
import { row, state } from "./program.js";

const csvButton = document.getElementById("csv");
const csvCopy = document.getElementById("csv-copy");
const csvMessage = document.getElementById("csv-message");

// The header's names and the program's rows of a state's n and direction.
function table(s) {
    const rows = keyAngles().map((angle) => row(s.exact.n, angle, s.mode))
        .filter((line) => line !== "");
    return { header: text("worksheet.header").split(","), rows };
}

// The file name of a state's table, such as refraction-n1.50-mode1.csv.
function csvName(s) {
    return "refraction-n" + s.n + "-mode" + s.mode + ".csv";
}

csvButton.addEventListener("click", () => {
    const s = state();
    if (s === null) {
        return;
    }
    const { header, rows } = table(s);
    const body = csvText(header, rows, decimalSign(language()));
    download(new Blob(["\uFEFF" + body], { type: "text/csv;charset=utf-8" }), csvName(s));
});

csvCopy.addEventListener("click", () => {
    const s = state();
    if (s === null) {
        return;
    }
    const refused = () => showMessage(csvMessage, "worksheet.refused");
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
        refused();
        return;
    }
    const { header, rows } = table(s);
    navigator.clipboard.writeText(pastedText(header, rows, decimalSign(language())))
        .then(() => showMessage(csvMessage, "worksheet.copied"), refused);
});
