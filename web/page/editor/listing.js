// The listing language for the editor, driven by the module's command
// catalogue: colours for each kind of token, completion of keywords, the
// parameter names while parameters are typed, and a mark with its reason on a
// line whose parameters do not fit its command.

import { autocompletion } from '@codemirror/autocomplete';
import { StateEffect, StateField } from '@codemirror/state';
import { Decoration, EditorView, ViewPlugin, showTooltip } from '@codemirror/view';

const LARGEST = 1295; // a two-digit MegaNum: 36 * 36 - 1
const MARKED_CHARS = 200;

// Parameter names from a command's layout letters: x, y for coordinates
// (numbered when there are more), n for other numbers, c for a character.
function parameterNames(layout) {
  if (layout === 'P') return ['count', 'x1', 'y1', 'x2', 'y2', '…'];
  const base = { X: 'x', Y: 'y', N: 'n', c: 'c', q: 'cc', s: 'text5' };
  const total = {};
  for (const letter of layout) total[base[letter]] = (total[base[letter]] || 0) + 1;
  const seen = {};
  return [...layout].map((letter) => {
    const name = base[letter];
    seen[name] = (seen[name] || 0) + 1;
    return total[name] > 1 ? `${name}${seen[name]}` : name;
  });
}

// Everything the editor needs to know of the listing language, from the catalogue.
export function listingLanguage(catalogue) {
  const commands = new Map();
  for (const row of catalogue.commands) {
    commands.set(row.keyword, { ...row, names: parameterNames(row.layout) });
  }
  commands.set(catalogue.translate, { keyword: catalogue.translate, layout: 'NN', text: false, form: 'parens',
    names: ['dx', 'dy'], signed: true });
  commands.set(catalogue.transoff, { keyword: catalogue.transoff, layout: '', text: false, form: 'parens', names: [] });
  const raw = new Set([catalogue.raw, catalogue.unknown]);
  for (const keyword of raw) {
    commands.set(keyword, { keyword, layout: '', text: true, form: 'parens', names: [], raw: true });
  }
  const hint = (command) => {
    if (command.raw) return 'bytes, escaped: \\\\ \\r \\n \\e \\t \\xHH';
    const params = command.layout ? (command.form === 'bareComma' ? command.names.join(', ')
      : `(${command.names.join(', ')})`) : '';
    return [params, command.text ? 'text' : ''].filter(Boolean).join(command.form === 'parensComma' || command.form === 'bareComma' ? ',' : ' ');
  };
  return { commands, hint, parseLine: (text) => parseLine(text, commands) };
}

// A line's tokens [{ from, to, kind }] (kinds: keyword, number, char, text,
// escape), its command, its parameters [{ letter, from, to, value }] (a point
// list's count is an N, its points X and Y), where they are, and what is
// wrong with them.
// The text of a RIP.RAW or RIP.UNKNOWN line is no token: `raw` says the whole
// line is such text.
function parseLine(text, commands) {
  const tokens = [];
  const parameters = [];
  const result = { tokens, parameters, command: null, open: -1, close: -1, problem: null };
  const lead = /^[ \t]*/.exec(text)[0].length;
  const word = /^[^ \t(]*/.exec(text.slice(lead))[0];
  const command = commands.get(word);
  if (!command) return result;
  result.command = command;
  tokens.push({ from: lead, to: lead + word.length, kind: 'keyword' });
  let at = lead + word.length;
  const blanks = () => { while (text[at] === ' ' || text[at] === '\t') at++; };
  const wrong = (from, to, reason) => { result.problem ||= { from, to, reason }; };
  const takes = () => `${command.keyword} takes ${command.layout === 'P' ? 'a count and that many points'
    : `${command.names.length} parameter${command.names.length === 1 ? '' : 's'}`} (${command.names.join(', ')})`;

  if (command.raw) {
    // The text takes the line's own colour (no mark), and escapes are told
    // apart over the first MARKED_CHARS chars only: a screen of noise has
    // lines of thousands, and marks over them all slow the editor down.
    result.raw = true;
    const escape = /\\(?:[\\rnet]|x[0-9A-F]{2})/g;
    escape.lastIndex = at;
    for (let m = escape.exec(text); m && m.index < MARKED_CHARS; m = escape.exec(text)) {
      tokens.push({ from: m.index, to: m.index + m[0].length, kind: 'escape' });
    }
    return result;
  }
  const tail = () => {
    if (command.text && at < text.length) tokens.push({ from: at, to: text.length, kind: 'text' });
  };
  if (!command.layout) {
    if (command.text) {
      if (text[at] === ' ') at++;
      tail();
    } else if (text.slice(at).trim() && text.slice(at).trim()[0] === '(') {
      wrong(at, text.length, `${command.keyword} takes no parameters`);
    }
    return result;
  }
  if (command.form === 'bareComma') { // "c,text"
    blanks();
    if (at >= text.length) { wrong(lead, text.length, `too few parameters: ${takes()}`); return result; }
    tokens.push({ from: at, to: at + 1, kind: 'char' });
    at += 1;
    if (text[at] === ',') at++;
    tail();
    return result;
  }

  blanks();
  if (text[at] !== '(') {
    wrong(lead, text.length, `no parameters: ${takes()}`);
    return result;
  }
  result.open = at;
  at++;
  const number = (name, letter) => {
    const m = /^[ \t]*([+-]?\d+)[ \t]*/.exec(text.slice(at));
    if (!m) return false;
    const from = at + m[0].indexOf(m[1]);
    const value = Number(m[1]);
    tokens.push({ from, to: from + m[1].length, kind: 'number' });
    parameters.push({ letter, from, to: from + m[1].length, value });
    if (!command.signed && (value < 0 || value > LARGEST)) {
      wrong(from, from + m[1].length, `${m[1]} is out of 0..${LARGEST}, the range of ${name}`);
    }
    at += m[0].length;
    return true;
  };
  const chars = (count, letter) => {
    if (at + count > text.length) return false;
    tokens.push({ from: at, to: at + count, kind: 'char' });
    parameters.push({ letter, from: at, to: at + count, value: text.slice(at, at + count) });
    at += count;
    return true;
  };
  const fields = [];
  for (const letter of command.layout) {
    if (letter === 'P') {
      fields.push('N');
      const m = /^[ \t]*(\d+)/.exec(text.slice(at));
      const count = m ? Number(m[1]) : 0;
      for (let i = 0; i < count; i++) fields.push('X', 'Y');
    } else if (letter === 'q') fields.push('c', 'c');
    else fields.push(letter);
  }
  // The line's `has` parameters against what the command wants (a point list
  // counts its numbers without the count).
  const counted = (has) => (command.layout === 'P'
    ? `; its count of ${(fields.length - 1) / 2} wants ${fields.length - 1} numbers, this line has ${has - 1}`
    : `; this line has ${has}`);
  for (let i = 0; i < fields.length; i++) {
    const field = fields[i];
    const name = command.layout === 'P' ? (i === 0 ? 'the count' : 'a coordinate')
      : command.names[Math.min(i, command.names.length - 1)];
    if (i > 0) {
      if (text[at] !== ',') {
        wrong(result.open, text.length, `too few parameters: ${takes()}${counted(i)}`);
        return result;
      }
      at++;
    }
    const ok = field === 'c' ? chars(1, field) : field === 's' ? chars(5, field) : number(name, field);
    if (!ok) {
      wrong(result.open, text.length, text[at] === ')' || at >= text.length
        ? `too few parameters: ${takes()}` : `${name} is not a number`);
      return result;
    }
  }
  blanks();
  if (text[at] === ',') {
    const close = text.indexOf(')', at);
    const extra = text.slice(at + 1, close < 0 ? text.length : close).split(',').length;
    wrong(result.open, close < 0 ? text.length : close + 1, `too many parameters: ${takes()}${counted(fields.length + extra)}`);
    return result;
  }
  if (text[at] !== ')') {
    wrong(result.open, text.length, `no closing parenthesis: ${takes()}`);
    return result;
  }
  result.close = at;
  at++;
  if (command.text && (command.form === 'parensComma' || command.form === 'parensReadComma') && text[at] === ',') at++;
  tail();
  return result;
}

// --- in the editor ------------------------------------------------------------------

// The words vexpack copies as they stand, from the last drawing: line -> [notes].
export const setCopiedWords = StateEffect.define();
const copiedWords = StateField.define({
  create: () => new Map(),
  update(value, tr) {
    for (const effect of tr.effects) if (effect.is(setCopiedWords)) return effect.value;
    return value;
  },
});

const rawLine = Decoration.line({ class: 'cm-vex-raw' });
const markOf = {};
for (const kind of ['keyword', 'number', 'char', 'text', 'escape']) {
  markOf[kind] = Decoration.mark({ class: `cm-vex-${kind}` });
}

// Colours, wrong lines and copied words, for the lines in view only, so that a
// long listing costs no more than a short one.
function marksPlugin(language) {
  const build = (view) => {
    const ranges = [];
    const notes = view.state.field(copiedWords);
    for (const { from, to } of view.visibleRanges) {
      for (let pos = from; pos <= to;) {
        const line = view.state.doc.lineAt(pos);
        const parsed = language.parseLine(line.text);
        if (parsed.raw) ranges.push(rawLine.range(line.from));
        for (const token of parsed.tokens) {
          if (token.to > token.from) ranges.push(markOf[token.kind].range(line.from + token.from, line.from + token.to));
        }
        if (parsed.problem) {
          const { from: a, to: b, reason } = parsed.problem;
          if (b > a) {
            ranges.push(Decoration.mark({ class: 'cm-vex-wrong', attributes: { title: reason } })
              .range(line.from + a, line.from + b));
          }
        }
        for (const note of notes.get(line.number) || []) {
          const a = line.from + note.column;
          const b = Math.min(line.to, a + note.length);
          if (b > a && note.column < line.length) {
            ranges.push(Decoration.mark({ class: 'cm-vex-copied', attributes: { title: `${note.word}: ${note.reason}` } })
              .range(a, b));
          }
        }
        pos = line.to + 1;
      }
    }
    return Decoration.set(ranges, true);
  };
  return ViewPlugin.fromClass(class {
    constructor(view) { this.decorations = build(view); }
    update(update) {
      if (update.docChanged || update.viewportChanged ||
          update.startState.field(copiedWords) !== update.state.field(copiedWords)) {
        this.decorations = build(update.view);
      }
    }
  }, { decorations: (plugin) => plugin.decorations });
}

// While the cursor is among a command's parameters, its parameter names, the
// one being typed in bold.
function parameterHint(language) {
  const tooltipAt = (state) => {
    const head = state.selection.main;
    if (!head.empty) return null;
    const line = state.doc.lineAt(head.head);
    const parsed = language.parseLine(line.text);
    const command = parsed.command;
    const column = head.head - line.from;
    if (!command || !command.layout || command.form === 'bareComma') return null;
    const open = line.text.indexOf('(', parsed.tokens[0].to);
    if (open < 0 || column <= open || (parsed.close >= 0 && column > parsed.close)) return null;
    const index = line.text.slice(open + 1, column).split(',').length - 1;
    return {
      pos: head.head,
      above: true,
      create() {
        const dom = document.createElement('div');
        dom.className = 'cm-vex-hint';
        dom.append(`${command.keyword} (`);
        const names = command.names;
        names.forEach((name, i) => {
          if (i) dom.append(', ');
          const current = command.layout === 'P' ? (i === 0 ? index === 0 : i === 1 + ((index - 1) % 2) && index > 0)
            : i === index;
          if (current) {
            const b = document.createElement('b');
            b.textContent = name;
            dom.append(b);
          } else dom.append(name);
        });
        dom.append(')');
        return { dom };
      },
    };
  };
  return StateField.define({
    create: tooltipAt,
    update: (value, tr) => (tr.docChanged || tr.selection ? tooltipAt(tr.state) : value),
    provide: (field) => showTooltip.from(field),
  });
}

// Keywords completed at the start of a line, each with its parameters shown.
function keywordCompletion(language) {
  const options = [...language.commands.values()].map((command) => ({
    label: command.keyword,
    type: 'keyword',
    detail: language.hint(command),
    apply: command.layout && command.form !== 'bareComma' ? `${command.keyword} (` : command.keyword,
  }));
  return autocompletion({
    override: [(context) => {
      const before = context.matchBefore(/^[ \t]*[A-Za-z][A-Za-z.]*/);
      if (!before) return null;
      const from = before.from + /^[ \t]*/.exec(before.text)[0].length;
      return { from, options, validFor: /^[A-Za-z.]*$/ };
    }],
    activateOnTyping: true,
  });
}

export function listingSupport(language) {
  return [
    copiedWords,
    marksPlugin(language),
    parameterHint(language),
    keywordCompletion(language),
    EditorView.theme({
      '.cm-vex-keyword': { color: '#0b4fa8', fontWeight: '600' },
      '.cm-vex-number': { color: '#9a3b00' },
      '.cm-vex-char': { color: '#7a1fa2', background: 'rgba(122, 31, 162, 0.08)' },
      '.cm-vex-text, .cm-vex-raw': { color: '#1e6b2a' },
      '.cm-vex-escape': { color: '#b0006a', fontWeight: '600' },
      '.cm-vex-copied': { background: 'rgba(255, 196, 0, 0.45)', borderBottom: '2px solid #b07800' },
      '.cm-vex-wrong': { textDecoration: 'underline wavy #c00000', textDecorationSkipInk: 'none' },
      '.cm-vex-hint': { padding: '2px 6px', fontFamily: 'var(--code-font)', fontSize: '12px' },
      '.cm-vex-hint b': { color: '#0b4fa8' },
    }),
  ];
}
