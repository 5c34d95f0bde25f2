// download.js: a file made in the page handed to the browser as a
// download: the saved picture, the worksheet's table.
//
// NOTE: the file goes out through a blob URL made in the page, which the
// page's policy allows: nothing is asked of the network.

// How long a blob URL is kept for its download (ms).
const saveKeep = 60000;

// Downloads a blob made in the page as a file of the given name, through a
// blob URL kept long enough for the download.
export function download(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    document.body.removeChild(link);
    setTimeout(() => URL.revokeObjectURL(url), saveKeep);
}

