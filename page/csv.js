// csv.js: the worksheet's table as text for a spreadsheet: a file of comma
// separated values, and text to paste. Pure: the rows are the program's
// (page_row: "45.00,32.12,5.23,0.27,2.75", the point its decimal sign).
//
// NOTE: where a language writes a decimal comma, spreadsheets set to it
// read "0.10" as text and split "0,10" at its comma: there the file
// separates its fields with ";" and writes its numbers with ",". Pasted
// text is tab-separated, which spreadsheets paste into cells, with the
// language's decimal sign.

// A row of the program's ("45.00,32.12,...") as fields, each number written
// with a decimal sign.
function fields(row, sign) {
    return row.split(",").map((field) => field.replace(".", sign));
}

// The file's text: the header's names and every row, a line each (CRLF),
// fields separated as the language's decimal sign asks.
export function csvText(header, rows, sign) {
    const separator = sign === "," ? ";" : ",";
    const lines = [header.join(separator)];
    for (const row of rows) {
        lines.push(fields(row, sign).join(separator));
    }
    return lines.join("\r\n") + "\r\n";
}

// The text to paste: the same, tab-separated.
export function pastedText(header, rows, sign) {
    const lines = [header.join("\t")];
    for (const row of rows) {
        lines.push(fields(row, sign).join("\t"));
    }
    return lines.join("\r\n") + "\r\n";
}
