// The reader's texts in Japanese and English, in the viewer's words where it has them.
// "%1", "%2" stand for the arguments in order, as in the viewer's translations.

const texts = {
  ja: {
    open: "開く",
    openHint: "開く コマンドで文書を開くか、ここに .keldoc ファイルをドロップしてください。",
    pageNumber: "ページ番号",
    pageCount: "/ %1",
    zoom: "倍率",
    zoomIn: "拡大",
    zoomOut: "縮小",
    fitWidth: "幅に合わせる",
    fitPage: "ページ全体",
    pages: "ページ",
    pageLabel: "ページ %1 / %2",
    loading: "読み込み中…",
    uploading: "%1 を送信しています…",
    pageFailed: "このページを表示できません: %1",
    imageUnreadable: "ページの画像を読めません",
    openFailed: "%1 を開けません: %2",
    documentFailed: "文書を読み込めません: %1",
    networkFailed: "サーバーに接続できません",
  },
  en: {
    open: "Open",
    openHint: "Open a document with the Open command, or drop a .keldoc file here.",
    pageNumber: "Page number",
    pageCount: "of %1",
    zoom: "Zoom",
    zoomIn: "Zoom In",
    zoomOut: "Zoom Out",
    fitWidth: "Fit Width",
    fitPage: "Fit Whole Page",
    pages: "Pages",
    pageLabel: "page %1 of %2",
    loading: "Loading…",
    uploading: "Sending %1…",
    pageFailed: "This page cannot be shown: %1",
    imageUnreadable: "the page's image cannot be read",
    openFailed: "Cannot open %1: %2",
    documentFailed: "Cannot read the document: %1",
    networkFailed: "The server cannot be reached",
  },
};

// The first of the browser's languages that the reader has, English when it has none of them.
export function chooseLanguage(languages) {
  for (const tag of languages) {
    const primary = tag.toLowerCase().split("-")[0];
    if (primary in texts) return primary;
  }
  return "en";
}

// A function giving the text for a key in the language, its arguments put in.
export function messagesFor(language) {
  const table = texts[language];
  return (key, ...args) => table[key].replace(/%(\d)/g, (_, n) => String(args[n - 1]));
}
