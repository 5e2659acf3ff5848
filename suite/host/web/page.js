'use strict';
// The page draws the window tree korva-host sends and sends back the scripted user's own
// actions (script lines, docs/scripted-user.md). It keeps no model of its own: an answer of
// the host is the whole desk, or what changed in the desk the page holds (a patch), and only
// the windows and rows that changed are drawn again. Texts are set as text, never as markup.
(() => {
  const token = new URLSearchParams(location.search).get('token') || '';
  const desk = document.getElementById('desk');
  const noticesArea = document.getElementById('notices');
  const who = document.getElementById('who');
  const logoutButton = document.getElementById('logout');
  let state = null;
  let chain = Promise.resolve();
  let pending = 0;
  let rendering = false;
  let menu = null;
  // The number of the desk drawn ("desk"): a patch applies to that one only.
  let deskHeld = null;

  // The page's own words, in the session's language (Portuguese until the login says else).
  const words = {
    1: { windows: 'Janelas', logout: 'Sair do sistema', login: 'Entrar', user: 'Usuário', password: 'Senha',
      company: 'Empresa', language: 'Idioma', closed: 'A sessão foi encerrada. Pode fechar esta página.',
      orders: 'Ordens ', close: 'Fechar', page: 'página', pages: 'páginas', picture: '(imagem)', none: '(nenhum)',
      unreachable: 'O sistema não responde.', noAnswer: 'O sistema não deu resposta', ok: 'OK', cancel: 'Cancelar',
      pageMissing: 'A página %1 de %2 não pôde ser lida.', filter: 'Filtro ativo', navigator: {
        First: 'Primeiro', Prior: 'Anterior', Next: 'Próximo', Last: 'Último', Insert: 'Incluir', Delete: 'Excluir',
        Edit: 'Alterar', Post: 'Gravar', Cancel: 'Cancelar', Refresh: 'Atualizar' },
      roles: { add: 'Incluir', edit: 'Alterar', delete: 'Excluir', release: 'Liberar', undo: 'Desfazer', first: 'Primeira',
        prior: 'Anterior', next: 'Próxima', last: 'Última', lookup: 'Pesquisar', find: 'Localizar', print: 'Imprimir',
        preview: 'Visualizar', ok: 'OK', cancel: 'Cancelar', move: 'Mover', copy: 'Copiar', mail: 'Enviar e-mail',
        attach: 'Anexo', save: 'Gravar', exit: 'Sair', new: 'Novo', refresh: 'Atualizar', help: 'Ajuda',
        error: 'Erro', warning: 'Aviso', information: 'Informação', confirmation: 'Confirmação' } },
    2: { windows: 'Ventanas', logout: 'Salir del sistema', login: 'Entrar', user: 'Usuario', password: 'Contraseña',
      company: 'Empresa', language: 'Idioma', closed: 'La sesión terminó. Puede cerrar esta página.',
      orders: 'Órdenes ', close: 'Cerrar', page: 'página', pages: 'páginas', picture: '(imagen)', none: '(ninguno)',
      unreachable: 'El sistema no responde.', noAnswer: 'El sistema no dio respuesta', ok: 'OK', cancel: 'Cancelar',
      pageMissing: 'La página %1 de %2 no se pudo leer.', filter: 'Filtro activo', navigator: {
        First: 'Primero', Prior: 'Anterior', Next: 'Siguiente', Last: 'Último', Insert: 'Incluir', Delete: 'Borrar',
        Edit: 'Editar', Post: 'Grabar', Cancel: 'Cancelar', Refresh: 'Actualizar' },
      roles: { add: 'Incluir', edit: 'Editar', delete: 'Borrar', release: 'Liberar', undo: 'Deshacer', first: 'Primera',
        prior: 'Anterior', next: 'Siguiente', last: 'Última', lookup: 'Buscar', find: 'Buscar', print: 'Imprimir',
        preview: 'Visualizar', ok: 'OK', cancel: 'Cancelar', move: 'Mover', copy: 'Copiar', mail: 'Enviar e-mail',
        attach: 'Adjunto', save: 'Grabar', exit: 'Salir', new: 'Nuevo', refresh: 'Actualizar', help: 'Ayuda',
        error: 'Error', warning: 'Advertencia', information: 'Información', confirmation: 'Confirmación' } },
    3: { windows: 'Windows', logout: 'Log out', login: 'Log in', user: 'User', password: 'Password',
      company: 'Company', language: 'Language', closed: 'The session is closed. You may close this page.',
      orders: 'Orders ', close: 'Close', page: 'page', pages: 'pages', picture: '(picture)', none: '(none)',
      unreachable: 'The system cannot be reached.', noAnswer: 'The system gave no answer', ok: 'OK', cancel: 'Cancel',
      pageMissing: 'Page %1 of %2 could not be read.', filter: 'Filter on', navigator: {
        First: 'First', Prior: 'Prior', Next: 'Next', Last: 'Last', Insert: 'Insert', Delete: 'Delete',
        Edit: 'Edit', Post: 'Post', Cancel: 'Cancel', Refresh: 'Refresh' },
      roles: { add: 'Add', edit: 'Change', delete: 'Delete', release: 'Release', undo: 'Undo', first: 'First',
        prior: 'Prior', next: 'Next', last: 'Last', lookup: 'Look up', find: 'Find', print: 'Print',
        preview: 'Preview', ok: 'OK', cancel: 'Cancel', move: 'Move', copy: 'Copy', mail: 'Send e-mail',
        attach: 'Attachment', save: 'Save', exit: 'Exit', new: 'New', refresh: 'Refresh', help: 'Help',
        error: 'Error', warning: 'Warning', information: 'Information', confirmation: 'Confirmation' } },
  };
  function say(key) {
    return (words[state && state.language] || words[1])[key];
  }

  // ---- talking to the host ----
  async function request(path, body) {
    const options = { method: body === undefined ? 'GET' : 'POST', headers: { 'X-Korva-Token': token } };
    if (body !== undefined) {
      options.headers['Content-Type'] = 'application/json';
      options.body = JSON.stringify(body);
    }
    try {
      const answer = await fetch(path, options);
      try {
        return await answer.json();
      } catch (e) {
        return { error: say('noAnswer') + ' (' + answer.status + ')' };
      }
    } catch (e) {
      return { error: say('unreachable') };
    }
  }

  // Requests go one after the other, in the order the person made them. Each carries the
  // version of the desk the person acted on: one made while the page still waited for the
  // answer to an earlier one of its own was made on top of that answer. When the host says
  // the desk changed meanwhile, what the person did after it on the old desk is not sent.
  let lastAnswered = -1;
  let generation = 0;
  function send(path, body) {
    const made = state && typeof state.version === 'number' ? state.version : -1;
    const gen = generation;
    pending++;
    chain = chain.then(async () => {
      if (gen !== generation) {
        pending--;
        return;
      }
      // a body made when it goes: on the desk the host's earlier answers left
      const payload = typeof body === 'function' ? body() : body;
      if (payload === null) {
        pending--;
        return;
      }
      const b = Object.assign({}, payload);
      if (made >= 0 && path !== '/api/login' && path !== '/api/logout') b.version = Math.max(made, lastAnswered);
      b.have = deskHeld === null ? -1 : deskHeld;
      const answer = await request(path, b);
      pending--;
      if (answer && typeof answer.version === 'number') lastAnswered = answer.version;
      if (answer && answer.stale) generation++;
      take(answer, true);
    });
    return chain;
  }

  function take(answer, fromAction) {
    if (!answer || answer.unchanged) return;
    if (answer.error) notice(answer.error, true);
    if (answer.notices) answer.notices.forEach((n) => notice(n, true));
    // An answer older than the desk drawn (a poll the host ran before the person's last
    // action, come back after its answer) is not drawn: it shows a desk the host left.
    if (answer.phase && !(state && typeof state.version === 'number' && typeof answer.version === 'number' &&
      answer.version < state.version)) {
      if (typeof answer.patch === 'number') {
        // what changed in the desk drawn: anything else (a desk between lost) is no guess to draw
        const next = answer.patch === deskHeld && state && state.phase === answer.phase ? patchedDesk(state, answer) : null;
        if (!next) {
          deskHeld = null;
          askWholeDesk(fromAction);
          return;
        }
        state = next.desk;
        deskHeld = answer.desk;
        focusAsked = new Map();
        render(fromAction, next.changed);
        return;
      }
      state = answer;
      deskHeld = typeof answer.desk === 'number' ? answer.desk : null;
      focusAsked = new Map();
      render(fromAction);
    }
  }

  // ---- patches: what changed in the desk drawn (docs/browser.md, "Patches") ----
  // The desk a patch makes of the one drawn, and the windows it changed; null when it does not
  // fit that desk. A changed window keeps its object (what its elements hold), its new keys
  // put in; what did not change is the same object as before, its elements kept.
  function patchedDesk(base, p) {
    try {
      const desk = {};
      Object.keys(p).forEach((k) => { if (k !== 'windows' && k !== 'patch') desk[k] = p[k]; });
      const changed = new Map(); // window -> what it was (null: new, drawn whole)
      if (!p.windows) return { desk, changed };
      const updates = [];
      const windows = [];
      for (const pw of p.windows) {
        const bw = (base.windows || []).find((x) => x.name === pw.name);
        if (pw['='] || pw['~']) {
          if (!bw) return null;
          if (pw['=']) {
            windows.push(bw);
            continue;
          }
          const now = patchedNode(bw, pw);
          if (!now) return null;
          updates.push([bw, now]);
          windows.push(bw);
          changed.set(pw.name, Object.assign({}, bw));
        } else {
          windows.push(pw);
          changed.set(pw.name, null);
        }
      }
      updates.forEach(([w, now]) => {
        Object.keys(w).forEach((k) => { if (!(k in now)) delete w[k]; });
        Object.assign(w, now);
      });
      desk.windows = windows;
      return { desk, changed };
    } catch (e) {
      return null;
    }
  }
  // A node (a window, a control, a grid's view) from the base's and its patch: the keys the
  // patch has not, but those gone, are the base's; a child or row 0 is the base's at its place.
  function patchedNode(b, p) {
    if (!b || typeof b !== 'object') return null;
    const gone = p['-'] || [];
    const out = {};
    Object.keys(b).forEach((k) => { if (!(k in p) && !gone.includes(k)) out[k] = b[k]; });
    for (const k of Object.keys(p)) {
      if (k === '~' || k === '-') continue;
      const v = p[k];
      if (k === 'controls' && Array.isArray(v) && Array.isArray(b.controls)) {
        const children = [];
        for (let i = 0; i < v.length; i++) {
          const c = v[i];
          if (c === 0 || (c && c['~'])) {
            const now = c === 0 ? b.controls[i] : patchedNode(b.controls[i], c);
            if (!now) return null;
            children.push(now);
          } else {
            children.push(c);
          }
        }
        out.controls = children;
      } else if (k === 'rows' && Array.isArray(v) && Array.isArray(b.rows)) {
        const rows = [];
        for (let i = 0; i < v.length; i++) {
          if (v[i] === 0 && !(i < b.rows.length)) return null;
          rows.push(v[i] === 0 ? b.rows[i] : v[i]);
        }
        out.rows = rows;
      } else if (k === 'view' && v && v['~']) {
        const view = patchedNode(b.view, v);
        if (!view) return null;
        out.view = view;
      } else {
        out[k] = v;
      }
    }
    return out;
  }
  // The whole desk, asked when a patch does not fit the desk drawn.
  function askWholeDesk(fromAction) {
    pending++;
    chain = chain.then(async () => {
      const answer = await request('/api/state?have=-1');
      pending--;
      take(answer, fromAction);
    });
  }
  // A window's element: the one drawn when the patch left the window as it was, else drawn
  // anew (its unchanged controls and rows kept).
  function windowElement(w, i, changed) {
    const drawn = changed && desk.querySelector(':scope > .window[data-window="' + cssName(w.name) + '"]');
    if (drawn && drawn.dataset.place === String(i)) {
      const before = changed.get(w.name);
      if (!changed.has(w.name) || (before && patchedInPlace(before, w, drawn))) {
        keepPictures(w.name);
        return drawn;
      }
    }
    const e = renderWindow(w, i);
    e.dataset.place = String(i);
    return e;
  }
  // A changed window patched where it is drawn: only the elements of the controls that changed
  // drawn anew, in their places, and within a grid only its changed rows; false when the
  // window must be drawn anew (its frame changed, or a control's place in it).
  function patchedInPlace(before, w, win) {
    for (const k of new Set(Object.keys(before).concat(Object.keys(w))))
      if (!['controls', 'focused', 'actionable', 'active'].includes(k) && before[k] !== w[k]) return false;
    // the certificate window's print bar is drawn by whether the window takes actions
    if (before.actionable !== w.actionable && win.querySelector('.printbar')) return false;
    if (!patchedChildren(before.controls, w.controls, w, false)) return false;
    win.classList.toggle('waiting', !w.actionable);
    win.inert = !w.actionable;
    const close = win.querySelector(':scope > .wtitle > button[data-closebox]');
    if (close) close.disabled = !w.actionable;
    return true;
  }
  // What places a control in its parent's layout.
  // (the form pairs a label with what it names, a bound text or a lookup with its field)
  const placing = ['name', 'kind', 'visible', 'align', 'tabOrder', 'for', 'width', 'height', 'field', 'class', 'role'];
  // shown: whether the parent draws these children (a page control only its active sheet's).
  function patchedChildren(before, now, w, disabled, shown = () => true) {
    if (before === now) return true;
    if (!Array.isArray(before) || !Array.isArray(now) || before.length !== now.length) return false;
    for (let i = 0; i < now.length; i++) {
      const o = before[i];
      const n = now[i];
      if (o === n) continue;
      if (!o || !n || placing.some((k) => o[k] !== n[k]) || !patchedControl(o, n, w, disabled, shown(n))) return false;
    }
    return true;
  }
  function patchedControl(o, n, w, disabled, shown) {
    // not drawn (hidden, or on a sheet not shown), as its parent and its place did not change:
    // stays so
    if ((!n.visible && n.kind !== 'page') || !shown) return true;
    const d = controlsDrawn.get(o);
    const e = d && d.w === w && d.disabled === disabled && d.e.isConnected ? d.e : null;
    // drawn otherwise than as a control of its own (a page control's sheet): with its parent
    if (!e && o.kind !== 'page') return false;
    // the focus moved to or from it: its element marked again, not drawn anew (a press on a
    // grid asks for the focus, and its answer must not take the row from under the mouse
    // before the click, or a double click is lost); one holding what the person changes in
    // place is drawn anew, as before
    const markable = !!e && !e.matches(ownState) && !e.querySelector(ownState);
    const own = Object.keys(o).concat(Object.keys(n))
      .some((k) => k !== 'controls' && k !== 'view' && (k !== 'focused' || !markable) && o[k] !== n[k]);
    const sheets = n.kind === 'pages' ? (c) => c.name === n.activePage : undefined;
    if (!own && (o.view === n.view || (e && patchedView(o, n, e))) &&
      patchedChildren(o.controls, n.controls, w, disabled || !n.enabled, sheets)) {
      if (e) {
        e.classList.toggle('focused', !!n.focused);
        controlsDrawn.set(n, { e, w, disabled, drawing });
      }
      return true;
    }
    if (!e) return false;
    // a label's words name its field, and a lookup's caption decides whether it goes with one:
    // the form is laid out anew
    if (n.kind === 'label' && n.for && !boundText(n) && (o.caption !== n.caption || o.value !== n.value)) return false;
    if (n.kind === 'button' && n.role === 'lookup' && o.caption !== n.caption) return false;
    const again = control(n, w, disabled);
    if (!again) return false;
    // the field keeps the name its label gave it
    const was = fieldOf(e);
    const named = was && was.getAttribute('aria-label');
    const now = named && fieldOf(again);
    if (now) now.setAttribute('aria-label', named);
    e.replaceWith(again);
    return true;
  }
  // A grid's view whose rows alone changed: those rows drawn anew in their places.
  function patchedView(o, n, e) {
    const t = e.querySelector(':scope > table');
    const ctx = t && t.korvaRows;
    const ov = o.view;
    const nv = n.view;
    if (!ctx || !ov || !nv || ctx.v !== ov) return false;
    for (const k of new Set(Object.keys(ov).concat(Object.keys(nv))))
      if (k !== 'rows' && k !== 'state' && k !== 'moreRows' && ov[k] !== nv[k]) return false;
    const before = ov.rows || [];
    const now = nv.rows || [];
    const plain = (r) => !r.group && !r.details && r.expanded === undefined;
    if (before.length !== now.length || !before.every(plain) || !now.every(plain)) return false;
    const body = t.tBodies[0];
    ctx.v = nv;
    for (let i = 0; i < now.length; i++) {
      if (before[i] === now[i]) continue;
      const at = body.rows[i];
      if (!at || at.korvaRow !== before[i]) return false;
      if (onlyMarks(before[i], now[i])) {
        // the focus or the selection moved: the row marked again, not drawn anew
        at.korvaRow = now[i];
        at.classList.toggle('focused', !!now[i].focused);
        at.classList.toggle('selected', !!now[i].selected);
        rowsDrawn.set(now[i], { tr: at, w: ctx.w, drawnAs: ctx.drawnAs, drawing });
      } else {
        at.replaceWith(gridRow(ctx, now[i])[0]);
      }
    }
    return true;
  }
  // Whether two rows differ in their focus and selection only.
  function onlyMarks(a, b) {
    const keys = new Set(Object.keys(a).concat(Object.keys(b)));
    for (const k of keys) {
      if (k === 'focused' || k === 'selected') continue;
      if (JSON.stringify(a[k]) !== JSON.stringify(b[k])) return false;
    }
    return true;
  }
  // The parent's children made these, in this order, without taking out those that stay.
  function placeChildren(parent, parts) {
    const stay = new Set(parts);
    Array.from(parent.children).forEach((e) => { if (!stay.has(e)) e.remove(); });
    parts.forEach((e, i) => {
      const at = parent.children[i];
      if (at !== e) parent.insertBefore(e, at || null);
    });
  }
  // The elements of the last drawing by their node: while a patch is drawn, a control whose
  // node did not change keeps its element, unless it holds what the person changes in place
  // (fields, an open cell) or pictures.
  let patching = false;
  let focusAsked = new Map(); // window -> the control a focus was asked for, until the next desk
  const controlsDrawn = new WeakMap();
  const rowsDrawn = new WeakMap();
  const ownState = 'input, select, textarea, img, .cell-editor';
  let drawing = 0; // the drawing under way: an element is kept once in it
  function keptControl(c, w, disabled) {
    const d = patching && controlsDrawn.get(c);
    if (!d || d.w !== w || d.disabled !== disabled || d.drawing === drawing) return null;
    if (d.e.matches(ownState) || d.e.querySelector(ownState)) return null;
    d.drawing = drawing;
    return d.e;
  }
  function keepControl(c, w, disabled, e) {
    controlsDrawn.set(c, { e, w, disabled, drawing });
  }
  function keptRow(r, w, drawnAs) {
    const d = patching && rowsDrawn.get(r);
    if (!d || d.w !== w || d.drawnAs !== drawnAs || d.drawing === drawing || d.tr.querySelector(ownState)) return null;
    d.drawing = drawing;
    return d.tr;
  }
  function keepRow(r, w, drawnAs, tr) {
    rowsDrawn.set(r, { tr, w, drawnAs, drawing });
  }
  // A window kept as drawn keeps its viewers' pictures.
  function keepPictures(windowName) {
    for (const key of pictures.keys()) if (key.startsWith(windowName + '\u0000')) picturesDrawn.add(key);
  }

  function notice(text, error) {
    const n = el('div', 'notice' + (error ? ' error' : ''), text);
    noticesArea.appendChild(n);
    setTimeout(() => n.remove(), 8000);
  }

  async function poll() {
    if (pending === 0 && !document.hidden) {
      const since = state ? state.version : -1;
      const answer = await request('/api/state' + (since >= 0 ? '?since=' + since : '') +
        (since >= 0 ? '&' : '?') + 'have=' + (deskHeld === null ? -1 : deskHeld));
      if (pending === 0) take(answer, false);
    }
    setTimeout(poll, 1500);
  }

  // ---- the person's actions ----
  function quote(text) {
    return '"' + String(text).replace(/\\/g, '\\\\').replace(/"/g, '\\"').replace(/\r\n|\r|\n/g, '\\n')
      .replace(/\t/g, '\\t') + '"';
  }
  function word(text) {
    return /^[A-Za-z0-9_@.=#+-]+$/.test(String(text)) ? String(text) : quote(text);
  }
  function act(windowName, line) {
    flushExcept(null);
    return send('/api/act', { window: windowName, line: line });
  }

  // Text typed into an edit goes to the host as the scripted user types it: the whole
  // text, when the person leaves the edit or does something else.
  const dirty = new Map(); // "window/name" -> {window, name, element}
  function markDirty(windowName, name, element) {
    dirty.set(windowName + '/' + name, { window: windowName, name: name, element: element });
  }
  function flushExcept(keep) {
    for (const [key, d] of Array.from(dirty.entries())) {
      if (d.element === keep) continue;
      dirty.delete(key);
      const text = d.element.value;
      const base = d.element.dataset.server;
      if (text === base) continue;
      d.element.dataset.server = text;
      // typed on the value the page showed: should the host's value have changed before
      // this goes (an answer still on its way), the typing goes on the host's value
      send('/api/act', () => {
        const host = hostValue(d.window, d.name);
        const typed = rebase(base, text, host, text.length, text.length).text;
        return typed === host ? null : { window: d.window, line: 'type ' + word(d.name) + ' ' + quote(typed) };
      });
    }
  }

  function keyText(e) {
    const names = { Enter: 'Enter', Escape: 'Esc', Tab: 'Tab', Insert: 'Ins', Delete: 'Del', ArrowUp: 'Up',
      ArrowDown: 'Down', PageUp: 'PgUp', PageDown: 'PgDn', Home: 'Home', End: 'End', ArrowLeft: 'Left',
      ArrowRight: 'Right', Backspace: 'BkSp', ' ': 'Space' };
    let k = names[e.key];
    if (!k && /^F([1-9]|1[0-2])$/.test(e.key)) k = e.key;
    if (!k && e.key.length === 1 && /[a-z0-9]/i.test(e.key)) k = e.key.toUpperCase();
    if (!k) return null;
    return (e.ctrlKey ? 'Ctrl+' : '') + (e.altKey ? 'Alt+' : '') + (e.shiftKey ? 'Shift+' : '') + k;
  }

  // Keys as on the desktop: Tab, Enter, Esc, F-keys and short cuts go to the window; the
  // characters stay in the edit being typed into.
  function onKey(e, windowName, kind) {
    const text = kind === 'edit' || kind === 'memo';
    const k = keyText(e);
    if (!k) return;
    const plainChar = !e.ctrlKey && !e.altKey && e.key.length === 1;
    // Space on a check box, radio, button or grid is the control's own (the host's)
    if (plainChar && !(e.key === ' ' && !text && kind !== 'combo' && kind !== 'lookup' && kind !== 'list')) return;
    if (['combo', 'lookup', 'list'].includes(kind) && ['Up', 'Down', 'Left', 'Right', 'Home', 'End', 'PgUp', 'PgDn'].includes(k)) return;
    if (text && ['Left', 'Right', 'Home', 'End', 'BkSp', 'Del', 'Shift+Left', 'Shift+Right', 'Shift+Home',
      'Shift+End'].includes(k)) return;
    if (text && e.ctrlKey && !e.altKey && ['C', 'V', 'X', 'A', 'Z'].includes(e.key.toUpperCase())) return;
    if (kind === 'memo' && k === 'Enter') return;
    if (kind === 'grid' && !['Up', 'Down', 'Left', 'Right', 'Enter', 'Esc', 'Tab', 'Shift+Tab', 'Ins', 'Del', 'PgUp',
      'PgDn', 'Home', 'End', 'Space'].includes(k) && !/^F|Ctrl|Alt/.test(k)) return;
    e.preventDefault();
    act(windowName, 'press ' + k);
  }

  // The last click on a grid's record: one more on it within the desktop's double-click time
  // makes a double click.
  let lastClick = null;
  function secondClick(windowName, gridName, record) {
    const now = Date.now();
    const again = !!lastClick && lastClick.window === windowName && lastClick.grid === gridName &&
      lastClick.record === record && now - lastClick.time < 500;
    lastClick = again ? null : { window: windowName, grid: gridName, record, time: now };
    return again;
  }

  // ---- drawing ----
  // The icon (web/icons) of what a button does or what a sign says, by the tree's role.
  const faces = { add: 'list-add', edit: 'document-edit', delete: 'edit-delete', release: 'object-select',
    undo: 'edit-undo', first: 'go-first', prior: 'go-previous', next: 'go-next', last: 'go-last', lookup: 'edit-find',
    find: 'edit-find', print: 'document-print', preview: 'document-print-preview', ok: 'object-select',
    cancel: 'process-stop', move: 'go-jump', copy: 'edit-copy', mail: 'mail-send', attach: 'mail-attachment',
    save: 'document-save', exit: 'application-exit', new: 'document-new', refresh: 'view-refresh', help: 'help-about',
    picture: 'image-x-generic', error: 'dialog-error', warning: 'dialog-warning', information: 'dialog-information',
    confirmation: 'dialog-question' };
  function face(role) {
    const f = el('span', 'face i-' + faces[role] + ' role-' + role);
    f.setAttribute('aria-hidden', 'true');
    return f;
  }
  // The field a control's element is or holds (a lookup edit's input inside its box).
  function fieldOf(e) {
    return e.matches('input, select, textarea') ? e : e.querySelector('input, select, textarea');
  }
  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = text;
    return e;
  }
  // A caption with its accelerator ("&Novo"): the letter underlined, the '&' gone.
  function captionInto(e, caption) {
    const s = String(caption || '');
    const i = s.search(/&[^&]/);
    if (i < 0) {
      e.appendChild(document.createTextNode(s.replace(/&&/g, '&')));
      return;
    }
    e.appendChild(document.createTextNode(s.slice(0, i).replace(/&&/g, '&')));
    e.appendChild(el('u', 'acc', s[i + 1]));
    e.appendChild(document.createTextNode(s.slice(i + 2).replace(/&&/g, '&')));
  }
  function plain(caption) {
    return String(caption || '').replace(/&(.)/g, '$1');
  }
  function styled(e, c) {
    if (c.color && ['panel', 'group', 'edit', 'memo', 'toolbar', 'label', 'page'].includes(c.kind)) e.style.backgroundColor = c.color;
    if (c.textColor && c.textColor !== '#000000') e.style.color = c.textColor;
    if (c.bold) e.style.fontWeight = 'bold';
    if (c.italic) e.style.fontStyle = 'italic';
    if (c.underline) e.style.textDecoration = 'underline';
    if (c.hint) e.title = c.hint;
    e.dataset.name = c.name;
    e.dataset.kind = c.kind;
    if (c.field) e.dataset.field = c.field;
    if (c.focused) e.classList.add('focused');
    return e;
  }

  // changed: the windows a patch changed (the others stay as drawn); none: all drawn anew.
  function render(fromAction, changed) {
    rendering = true;
    const active = document.activeElement;
    const keep = active && active.dataset && active.dataset.name
      ? { window: active.closest('.window') && active.closest('.window').dataset.window, name: active.dataset.name,
        value: active.value, server: active.dataset.server, start: active.selectionStart, end: active.selectionEnd,
        dirty: dirty.has((active.closest('.window') ? active.closest('.window').dataset.window : '') + '/' + active.dataset.name) }
      : null;
    closeMenu();
    const patch = !!changed && state.phase === 'desk' && !!desk.querySelector(':scope > nav.entries');
    if (!patch) desk.textContent = '';
    logoutButton.hidden = state.phase !== 'desk';
    logoutButton.textContent = say('logout');
    document.documentElement.lang = { 1: 'pt-BR', 2: 'es', 3: 'en' }[state.language] || 'pt-BR';
    who.textContent = state.phase === 'desk' ? state.user : '';
    if (state.phase === 'login') renderLogin();
    else if (state.phase === 'closed') desk.appendChild(el('div', 'closed', say('closed')));
    else renderDesk(patch ? changed : null);
    letPicturesGo();
    // The focus is where the host says it is; text being typed there stays. While more
    // answers are to come (the person is ahead of the host), the focus stays where the
    // person is.
    const top = (state.windows || []).filter((w) => w.actionable).pop();
    const topWindow = top ? desk.querySelector('.window[data-window="' + cssName(top.name) + '"]') : null;
    let target = null;
    if (top && top.focused) target = focusTarget(topWindow.querySelector('[data-name="' + cssName(top.focused) + '"]'));
    // a control the host focuses that the page does not show (on a hidden tab): the window
    // itself takes the keys, never the page under it
    if (!target) target = topWindow;
    let again = keep && keep.window
      ? desk.querySelector('.window[data-window="' + cssName(keep.window) + '"]:not(.waiting) [data-name="' + cssName(keep.name) + '"]')
      : null;
    if (again && !('value' in again)) again = null;
    let caret = null;
    if (again && keep.dirty && 'value' in again && !again.disabled) {
      const typed = rebase(keep.server, keep.value, again.dataset.server, keep.start, keep.end);
      again.value = typed.text;
      caret = typed;
      if (again.value !== again.dataset.server) markDirty(keep.window, keep.name, again);
      else dirty.delete(keep.window + '/' + keep.name);
    } else if (again && 'value' in again && typeof keep.start === 'number') {
      // the host's value (an edit's text once it has the focus): the caret stays where the
      // person put it, at the end when it was there
      caret = keepCaret(keep.value, again.value, keep.start, keep.end);
    }
    if (again && (!fromAction || pending > 0)) target = again;
    // A cell being typed into stays open with its text, when its cell is still drawn.
    if (openCell) {
      const c = openCell;
      const w = (state.windows || []).find((x) => x.name === c.window);
      const td = w && w.actionable && !state.box ? desk.querySelector('.window[data-window="' + cssName(c.window) +
        '"] table[data-view="' + cssName(c.view) + '"] > tbody > tr[data-record="' + cssName(c.record) +
        '"] > td[data-column="' + cssName(c.col.name) + '"]') : null;
      openCell = null;
      if (td) {
        cellEditor(td, w, c.view, c.record, c.col, c.text, c.value);
        rendering = false;
        return;
      }
    }
    // The print bar's orders and the login's fields are the page's own: typing there stays.
    if (active && active.name && active.closest && active.closest('.printbar, form.login')) {
      const same = desk.querySelector('.printbar input[name="' + cssName(active.name) + '"], form.login [name="' + cssName(active.name) + '"]');
      if (same && !same.disabled) {
        target = same;
        same.focus({ preventScroll: true });
        try { same.setSelectionRange(active.selectionStart, active.selectionEnd); } catch (e) { /* none */ }
        rendering = false;
        return;
      }
    }
    if (target && target.focus && !state.box) {
      target.focus({ preventScroll: true });
      if (target === again && caret) {
        try { target.setSelectionRange(caret.start, caret.end); } catch (e) { /* not a text field */ }
      }
    }
    rendering = false;
  }
  // What the person typed into an edit whose value the host changed meanwhile (its text
  // once focused, emptied after a code was read): the same typing on the host's value, as
  // the desktop would have taken the keys after the change. The person's text changed
  // BASE (the host's value the page showed) into TYPED; HOST is the host's value now.
  function rebase(base, typed, host, start, end) {
    base = base === undefined ? '' : base;
    if (host === undefined || host === base) return { text: typed, start, end };
    let p = 0;
    while (p < base.length && p < typed.length && base[p] === typed[p]) p++;
    let q = 0;
    while (q < base.length - p && q < typed.length - p && base[base.length - 1 - q] === typed[typed.length - 1 - q]) q++;
    const inserted = typed.slice(p, typed.length - q);
    const removed = base.length - p - q;
    if (removed === 0 && q === 0) {
      // typed at the end of what was shown: at the end of the host's value
      const text = host + inserted;
      return { text, start: Math.max(0, text.length - (typed.length - start)),
        end: Math.max(0, text.length - (typed.length - end)) };
    }
    if (removed === 0 && p === 0) return { text: inserted + host, start, end };
    // the shown text typed over, or changed inside: the person's whole text
    return { text: typed, start, end };
  }
  // An edit's value on the desk the page holds (undefined: not there).
  function hostValue(windowName, name) {
    const w = state && (state.windows || []).find((x) => x.name === windowName);
    const find = (list) => {
      for (const c of list || []) {
        // a password's text is not on the desk (masked): typed as it is
        if (c.name === name && c.password) return undefined;
        if (c.name === name && (c.kind === 'edit' || c.kind === 'memo'))
          return c.kind === 'memo' ? String(c.value || '').replace(/\r\n/g, '\n') : String(c.value || '');
        const inner = find(c.controls);
        if (inner !== undefined) return inner;
      }
      return undefined;
    };
    return w ? find(w.controls) : undefined;
  }
  function keepCaret(before, now, start, end) {
    if (before === now) return { start, end };
    if (start === before.length) return { start: now.length, end: now.length };
    return { start: Math.min(start, now.length), end: Math.min(end, now.length) };
  }
  function cssName(s) {
    return String(s).replace(/["\\]/g, '\\$&');
  }
  // The element of a control that takes the page's focus: the control itself, or what it
  // holds (a radio group's chosen item, a check box's box, a page control's active tab).
  function focusTarget(e) {
    if (!e) return null;
    if (e.matches('input, select, textarea, button, [tabindex]')) return e.disabled ? null : e;
    if (e.dataset.kind === 'pages') return e.querySelector(':scope > .tabs > button.active:not([disabled])');
    return e.querySelector('input:checked:not([disabled]), input:not([disabled]), select:not([disabled]), ' +
      'textarea:not([disabled]), button:not([disabled]), [tabindex]');
  }

  const loginTyped = {};
  let loginFocused = false;
  function renderLogin() {
    const f = el('form', 'login');
    f.appendChild(el('h2', null, say('login')));
    const field = (label, input) => {
      const l = el('label', null, label);
      l.appendChild(input);
      f.appendChild(l);
      return input;
    };
    const user = field(say('user'), el('input'));
    user.name = 'user';
    user.value = loginTyped.user !== undefined ? loginTyped.user : state.user || '';
    user.autocomplete = 'username';
    const password = field(say('password'), el('input'));
    password.type = 'password';
    password.name = 'password';
    password.autocomplete = 'current-password';
    password.value = loginTyped.password || '';
    const company = field(say('company'), el('input'));
    company.name = 'company';
    company.type = 'number';
    company.min = '1';
    company.value = String(state.company || 1);
    const language = field(say('language'), el('select'));
    language.name = 'language';
    [['1', 'Português'], ['2', 'Español'], ['3', 'English']].forEach(([v, t]) => {
      const o = el('option', null, t);
      o.value = v;
      language.appendChild(o);
    });
    // What is typed here outlives a new drawing of the form.
    [user, password].forEach((i) => i.addEventListener('input', () => { loginTyped[i.name] = i.value; }));
    const go = el('button', null, say('login'));
    go.type = 'submit';
    f.appendChild(go);
    f.addEventListener('submit', (e) => {
      e.preventDefault();
      const typed = password.value;
      loginTyped.password = '';
      send('/api/login', { user: user.value, password: typed, company: parseInt(company.value, 10) || 1,
        language: parseInt(language.value, 10) });
    });
    desk.appendChild(f);
    if (!loginFocused) setTimeout(() => (user.value ? password : user).focus(), 0);
    loginFocused = true;
  }

  // changed: the windows a patch changed; the others keep their elements as drawn.
  function renderDesk(changed) {
    const entries = el('nav', 'entries');
    entries.appendChild(el('h2', null, say('windows')));
    (state.entries || []).forEach((en) => {
      const b = el('button', null, en.caption);
      b.type = 'button';
      b.dataset.entry = en.entry;
      b.disabled = !state.entriesOpen;
      b.addEventListener('click', () => send('/api/open', { entry: en.entry }));
      entries.appendChild(b);
    });
    const parts = [entries];
    drawing++;
    patching = !!changed;
    try {
      (state.windows || []).forEach((w, i) => parts.push(windowElement(w, i, changed)));
    } finally {
      patching = false;
    }
    if (state.report && state.report.name !== dismissedReport) parts.push(renderReport(state.report));
    if (state.box) parts.push(renderBox(state.box));
    placeChildren(desk, parts);
  }

  // The certificate window's print bar: the orders to print and one button an edition.
  let printOrders = '';
  let dismissedReport = null;
  function printBar(w) {
    const bar = el('div', 'printbar');
    const label = el('label', null, say('orders'));
    const orders = el('input');
    orders.name = 'orders';
    orders.value = printOrders;
    orders.disabled = !w.actionable;
    orders.addEventListener('input', () => { printOrders = orders.value; });
    label.appendChild(orders);
    bar.appendChild(label);
    state.prints.forEach((p) => {
      const b = el('button', null, p.caption);
      b.type = 'button';
      b.dataset.print = p.entry;
      b.disabled = !w.actionable;
      b.addEventListener('click', () => {
        flushExcept(null);
        const numbers = printOrders.split(/[\s,;]+/).filter((x) => x !== '').map((x) => Number(x));
        send('/api/print', { entry: p.entry, orders: numbers });
      });
      bar.appendChild(b);
    });
    return bar;
  }

  // The text printer's pages of the last print, each as the stationery shows it.
  function renderReport(r) {
    const win = el('section', 'report');
    win.dataset.report = r.name;
    const title = el('div', 'wtitle');
    title.appendChild(el('span', 'caption', r.name + ' (' + r.pages.length + ' ' + (r.pages.length === 1 ? say('page') : say('pages')) + ')'));
    const close = el('button', null, '×');
    close.type = 'button';
    close.title = say('close');
    close.addEventListener('click', () => {
      dismissedReport = r.name;
      render(false);
    });
    title.appendChild(close);
    win.appendChild(title);
    const body = el('div', 'pages');
    r.pages.forEach((text, i) => {
      const page = el('pre', 'page', text);
      page.dataset.page = String(i + 1);
      body.appendChild(page);
    });
    win.appendChild(body);
    return win;
  }

  function renderWindow(w, i) {
    const win = el('section', 'window' + (w.actionable ? '' : ' waiting'));
    // a window under a modal one takes neither the focus nor keys, as on the desktop
    if (!w.actionable) win.inert = true;
    win.tabIndex = -1;
    win.dataset.window = w.name;
    win.dataset.class = w.class;
    win.style.setProperty('--at', String(i)); // each window a step down and right (page.css)
    win.style.zIndex = String(10 + i);
    win.setAttribute('aria-label', w.caption);
    const title = el('div', 'wtitle');
    title.appendChild(el('span', 'caption', w.caption));
    // The list's filter, which its own window does not show: a mark on the frame.
    if (w.filter && w.filter.length) {
      const mark = el('span', 'filtermark', say('filter'));
      mark.title = w.filter.join('\n');
      title.appendChild(mark);
    }
    const close = el('button', null, '×');
    close.type = 'button';
    close.title = say('close');
    close.dataset.closebox = '1';
    close.disabled = !w.actionable;
    close.addEventListener('click', () => act(w.name, 'closebox'));
    title.appendChild(close);
    win.appendChild(title);
    const body = el('div', 'wbody');
    if (w.color) body.style.backgroundColor = w.color;
    // a window under a modal one is inert and marked waiting, its controls drawn as they are
    // (as the desktop draws them): taking the actions again redraws none of them
    layout(body, w.controls || [], w, false);
    if (state.prints && w.name === 'F_CertificadoInspecao') body.appendChild(printBar(w));
    win.appendChild(body);
    const windowMenu = (w.menus || []).find((m) => m.windowMenu);
    win.addEventListener('contextmenu', (e) => {
      if (!w.actionable) return;
      const at = e.target.closest('[data-popup]');
      const m = at ? (w.menus || []).find((x) => x.name === at.dataset.popup) : windowMenu;
      if (!m) return;
      e.preventDefault();
      openMenu(w, m, e.clientX, e.clientY);
    });
    win.addEventListener('keydown', (e) => {
      if (!w.actionable || e.defaultPrevented) return;
      const t = e.target.closest('[data-kind]');
      onKey(e, w.name, t ? t.dataset.kind : '');
    });
    return win;
  }

  // The controls of a parent: those aligned to a side around the rest, the others in the
  // parent's order as a form (below).
  function layout(parent, controls, w, disabled) {
    const side = { top: [], bottom: [], left: [], right: [], client: [], none: [] };
    controls.forEach((c) => {
      if (!c.visible) return;
      side[c.align || 'none'].push(c);
    });
    const draw = (list, into) => list.forEach((c) => {
      const e = control(c, w, disabled);
      if (e) into.appendChild(e);
    });
    const column = el('div', 'col');
    draw(side.top, column);
    const mid = el('div', 'mid');
    draw(side.left, mid);
    const center = el('div', 'center');
    if (side.none.length) center.appendChild(form(side.none, w, disabled));
    draw(side.client, center);
    mid.appendChild(center);
    draw(side.right, mid);
    column.appendChild(mid);
    draw(side.bottom, column);
    parent.appendChild(column);
  }

  // A parent's controls in its order, laid out as a form: each label with the control it
  // names (the tree's "for": its focus control, else the one after it), in one piece that
  // never breaks at a line's end, the label first; the bound texts and lookup buttons right
  // after that control go with it. Group boxes, panels, tab pages and grids are blocks of
  // their own rows, grids taking the width.
  const blocks = ['group', 'panel', 'pages', 'grid', 'ctrlgrid', 'preview', 'toolbar'];
  // a label showing a field's value (a TDBText, though not yet bound to its source)
  const boundText = (c) => c.kind === 'label' && (!!c.field || c.class === 'TDBText');
  const under = ['grid', 'ctrlgrid', 'list'];
  function form(list, w, disabled) {
    const f = el('div', 'flow');
    const at = new Map(list.map((c, i) => [c.name, i]));
    const labelOf = new Map(); // a control's name -> the label naming it
    list.forEach((c) => {
      if (c.kind !== 'label' || !c.for || c.for === c.name || !at.has(c.for) || labelOf.has(c.for)) return;
      const named = list[at.get(c.for)];
      if (named.kind !== 'label' || boundText(named)) labelOf.set(c.for, c);
    });
    const naming = new Set(labelOf.values());
    const done = new Set();
    const attached = (c) => !done.has(c) && !naming.has(c) && !labelOf.has(c.name) &&
      (boundText(c) || c.kind === 'button' && c.role === 'lookup' && !String(c.caption || '').replace(/[.…]/g, ''));
    list.forEach((c, i) => {
      if (done.has(c)) return;
      const label = naming.has(c) ? c : labelOf.get(c.name);
      if (!label) {
        const e = control(c, w, disabled);
        done.add(c);
        if (!e) return;
        if (blocks.includes(c.kind)) e.classList.add('block');
        f.appendChild(e);
        return;
      }
      const named = list[at.get(label.for)];
      const pair = el('div', 'pair');
      pair.dataset.pair = named.name;
      if (under.includes(named.kind)) pair.classList.add('above');
      [label, named].forEach((x) => {
        done.add(x);
        const e = control(x, w, disabled);
        if (!e) return;
        pair.appendChild(e);
        // the field is known by its label's words, as a person reads it
        const field = x === named && fieldOf(e);
        if (field && plain(label.value || label.caption)) field.setAttribute('aria-label', plain(label.value || label.caption));
      });
      for (let k = Math.max(i, at.get(named.name), at.get(label.name)) + 1; k < list.length && attached(list[k]); k++) {
        done.add(list[k]);
        const e = control(list[k], w, disabled);
        if (e) pair.appendChild(e);
      }
      if (blocks.includes(named.kind)) pair.classList.add('block');
      f.appendChild(pair);
    });
    return f;
  }

  function control(c, w, disabledAbove) {
    const kept = keptControl(c, w, disabledAbove);
    if (kept) return kept;
    const disabled = disabledAbove || !c.enabled;
    const make = kinds[c.kind] || kinds.control;
    const e = make(c, w, disabled);
    if (!e) return null;
    styled(e, c);
    if (c.popupMenu) e.dataset.popup = c.popupMenu;
    keepControl(c, w, disabledAbove, e);
    return e;
  }

  function onFocusIn(e, w, c) {
    if (rendering) return;
    flushExcept(e.target);
    // once asked, not again before the host's answer says where the focus is
    if ((focusAsked.has(w.name) ? focusAsked.get(w.name) : w.focused) === c.name) return;
    focusAsked.set(w.name, c.name);
    send('/api/act', { window: w.name, line: 'focus ' + word(c.name) });
  }

  function textInput(c, w, disabled, tag) {
    const input = el(tag, 'k-' + c.kind);
    if (tag === 'input') input.type = c.password ? 'password' : 'text';
    const value = c.kind === 'memo' ? String(c.value || '').replace(/\r\n/g, '\n') : String(c.value || '');
    input.value = value;
    input.dataset.server = value;
    input.readOnly = !!c.readOnly;
    input.disabled = disabled;
    input.setAttribute('aria-label', c.label || c.name);
    input.addEventListener('focus', (e) => onFocusIn(e, w, c));
    input.addEventListener('input', () => markDirty(w.name, c.name, input));
    input.addEventListener('blur', () => { if (!rendering) flushExcept(null); });
    return input;
  }

  function clickable(tag, c, w, disabled, line) {
    const b = el(tag, 'k-' + c.kind);
    if (tag === 'button') b.type = 'button';
    b.disabled = disabled;
    b.addEventListener('click', (e) => {
      e.preventDefault();
      act(w.name, line);
    });
    return b;
  }

  const kinds = {
    panel(c, w, disabled) {
      const p = el('div', 'k-panel');
      if (c.caption && !(c.controls || []).some((x) => x.visible)) p.appendChild(el('span', null, c.caption));
      layout(p, c.controls || [], w, disabled);
      return p;
    },
    group(c, w, disabled) {
      const g = el('fieldset', 'k-group');
      if (c.caption) g.appendChild(el('legend', null, plain(c.caption)));
      layout(g, c.controls || [], w, disabled);
      return g;
    },
    page(c, w, disabled) {
      const p = el('div', 'sheet');
      layout(p, c.controls || [], w, disabled);
      return p;
    },
    pages(c, w, disabled) {
      const p = el('div', 'k-pages');
      const tabs = el('div', 'tabs');
      (c.controls || []).forEach((sheet) => {
        if (!sheet.tabVisible) return;
        const t = el('button', sheet.name === c.activePage ? 'active' : '');
        t.type = 'button';
        captionInto(t, sheet.caption);
        t.dataset.tab = sheet.name;
        t.disabled = disabled || !sheet.enabled;
        t.addEventListener('click', () => act(w.name, 'page ' + word(c.name) + ' ' + word(sheet.name)));
        tabs.appendChild(t);
      });
      p.appendChild(tabs);
      const active = (c.controls || []).find((s) => s.name === c.activePage);
      if (active) {
        const s = kinds.page(active, w, disabled || !active.enabled);
        styled(s, active);
        p.appendChild(s);
      }
      return p;
    },
    toolbar(c, w, disabled) {
      const t = el('div', 'k-toolbar');
      (c.controls || []).forEach((x) => {
        if (!x.visible) return;
        const e = control(x, w, disabled);
        if (e) t.appendChild(e);
      });
      return t;
    },
    separator() {
      return el('span', 'k-separator');
    },
    // A picture button (no caption, or the lookup's "...") shows the face of what it does
    // and its hint as the tooltip; one whose role is not known, its hint as its caption.
    button(c, w, disabled) {
      const b = clickable('button', c, w, disabled, 'click ' + word(c.name));
      const caption = c.caption || c.value || '';
      const role = faces[c.role] ? c.role : null;
      if (caption && caption !== '...' && caption !== '…') {
        if (role) b.appendChild(face(role));
        captionInto(b, caption);
      } else if (role) {
        b.appendChild(face(role));
        b.classList.add('picture');
        b.title = c.hint || say('roles')[role];
        b.setAttribute('aria-label', b.title);
      } else {
        b.appendChild(document.createTextNode(plain(c.hint) || caption));
      }
      if (role) b.dataset.role = role;
      if (c.down) b.classList.add('down');
      // a speed button leaves the focus where it is: text typed so far goes first
      b.addEventListener('mousedown', (e) => e.preventDefault());
      return b;
    },
    label(c) {
      const l = el('span', 'k-label' + (boundText(c) ? ' boundtext' : ''));
      if (boundText(c)) l.textContent = String(c.value || '');
      else captionInto(l, c.value);
      if (c.for) l.dataset.for = c.for;
      return l;
    },
    edit(c, w, disabled) {
      const i = textInput(c, w, disabled, 'input');
      return i;
    },
    memo(c, w, disabled) {
      return textInput(c, w, disabled, 'textarea');
    },
    check(c, w, disabled) {
      const l = el('label', 'k-' + c.kind);
      const box = el('input');
      box.type = c.kind === 'radio' ? 'radio' : 'checkbox';
      box.checked = !!c.checked;
      box.disabled = disabled || !!c.readOnly;
      box.addEventListener('click', (e) => {
        e.preventDefault();
        act(w.name, 'click ' + word(c.name));
      });
      l.appendChild(box);
      const t = el('span');
      captionInto(t, c.caption);
      l.appendChild(t);
      return l;
    },
    radio(c, w, disabled) {
      return kinds.check(c, w, disabled);
    },
    radiogroup(c, w, disabled) {
      const g = el('fieldset', 'k-radiogroup');
      g.style.gridTemplateColumns = 'repeat(' + Math.max(1, c.columns || 1) + ', auto)';
      if (c.caption) g.appendChild(el('legend', null, plain(c.caption)));
      (c.items || []).forEach((item, i) => {
        const l = el('label', 'k-radio');
        const r = el('input');
        r.type = 'radio';
        r.checked = i === c.index;
        r.disabled = disabled || !!c.readOnly;
        r.dataset.item = String(i);
        r.addEventListener('click', (e) => {
          e.preventDefault();
          act(w.name, 'choose ' + word(c.name) + ' #' + i);
        });
        l.appendChild(r);
        l.appendChild(el('span', null, item));
        g.appendChild(l);
      });
      return g;
    },
    combo(c, w, disabled) {
      const s = el('select', 'k-' + c.kind);
      s.disabled = disabled || !!c.readOnly;
      const items = c.items || [];
      let index = typeof c.index === 'number' ? c.index : items.indexOf(c.value);
      if (c.kind === 'lookup') index = items.indexOf(c.value);
      if (index < 0) {
        const none = el('option', null, c.value || '');
        none.value = '-1';
        s.appendChild(none);
      }
      items.forEach((item, i) => {
        const o = el('option', null, item);
        o.value = String(i);
        s.appendChild(o);
      });
      s.value = String(index);
      s.addEventListener('focus', (e) => onFocusIn(e, w, c));
      s.addEventListener('change', () => {
        const i = parseInt(s.value, 10);
        if (i >= 0) act(w.name, 'choose ' + word(c.name) + ' #' + i);
      });
      return s;
    },
    lookup(c, w, disabled) {
      return kinds.combo(c, w, disabled);
    },
    list(c, w, disabled) {
      const s = kinds.combo(c, w, disabled);
      s.size = Math.min(8, Math.max(2, (c.items || []).length));
      return s;
    },
    image(c) {
      const i = el('span', 'k-image');
      const role = faces[c.role] ? c.role : 'picture';
      i.appendChild(face(role));
      i.dataset.role = role;
      i.title = role === 'picture' ? say('picture') : say('roles')[role];
      i.setAttribute('role', 'img');
      i.setAttribute('aria-label', i.title);
      return i;
    },
    // A navigator's buttons, each its action on the dataset (choose NAVIGATOR Insert).
    navigator(c, w, disabled) {
      const n = el('div', 'k-navigator');
      (c.buttons || []).forEach((b) => {
        const e = el('button', null, say('navigator')[b.name] || b.name);
        e.type = 'button';
        e.dataset.button = b.name;
        e.disabled = disabled || !b.enabled;
        e.addEventListener('mousedown', (ev) => ev.preventDefault());
        e.addEventListener('click', () => act(w.name, 'choose ' + word(c.name) + ' ' + b.name));
        n.appendChild(e);
      });
      return n;
    },
    // A control grid: a line a row (a click makes it the current one), then the current
    // row's controls, which edit it.
    ctrlgrid(c, w, disabled) {
      const g = el('div', 'k-ctrlgrid');
      const t2 = el('table');
      const body = el('tbody');
      (c.rows || []).forEach((r) => {
        const tr = el('tr', r.focused ? 'focused' : '');
        tr.dataset.record = String(r.record);
        r.cells.forEach((x) => tr.appendChild(el('td', null, x)));
        if (!disabled && !r.focused) tr.addEventListener('click', () => act(w.name, 'pick ' + word(c.name) + ' ' + r.record));
        body.appendChild(tr);
      });
      t2.appendChild(body);
      g.appendChild(t2);
      const editors = el('div', 'current');
      layout(editors, c.controls || [], w, disabled);
      g.appendChild(editors);
      return g;
    },
    bevel() {
      return null;
    },
    grid(c, w, disabled) {
      const g = el('div', 'k-grid');
      g.tabIndex = 0;
      // Entering the grid (a click on it, Tab) is its OnEnter, as for the edits.
      g.addEventListener('focus', (e) => { if (e.target === g) onFocusIn(e, w, c); });
      if (c.view) g.appendChild(gridView(c, c.view, w, disabled, c.view.class === 'TDBGrid' ? c.name : c.view.name));
      return g;
    },
    // A report viewer: its pages, each the picture the host draws of it, its text for
    // those who cannot see it; the page the viewer is at marked.
    preview(c, w) {
      const p = el('div', 'k-preview');
      const texts = c.pages || [];
      texts.forEach((text, i) => {
        const n = i + 1;
        const img = el('img', 'page' + (n === c.page ? ' current' : ''));
        img.dataset.page = String(n);
        img.alt = text;
        picture(w.name, c.name, n, text, img);
        p.appendChild(img);
      });
      return p;
    },
    control(c) {
      return el('span', 'k-control', c.caption || c.value || '');
    },
  };

  // The pictures of the viewers' pages, fetched once with the token and kept as blobs while
  // the page's text stays the same; those no longer drawn are let go after each drawing.
  const pictures = new Map();
  let picturesDrawn = new Set();
  function picture(windowName, control, n, text, img) {
    const key = windowName + '\u0000' + control + '\u0000' + n;
    picturesDrawn.add(key);
    let p = pictures.get(key);
    if (p && p.text !== text) {
      if (p.url) URL.revokeObjectURL(p.url);
      p = null;
    }
    if (!p) {
      p = { text, url: null, images: [] };
      pictures.set(key, p);
      const path = '/api/page?window=' + encodeURIComponent(windowName) + '&control=' + encodeURIComponent(control) +
        '&page=' + n;
      fetch(path, { headers: { 'X-Korva-Token': token } })
        .then((answer) => (answer.ok ? answer.blob() : Promise.reject(new Error(String(answer.status)))))
        .then((blob) => {
          if (pictures.get(key) !== p) return;
          p.url = URL.createObjectURL(blob);
          p.images.forEach((i) => { i.src = p.url; });
          p.images = [];
        })
        .catch(() => {
          // a window closed meanwhile takes its pages with it
          if (pictures.get(key) === p) notice(say('pageMissing').replace('%1', n).replace('%2', control), true);
        });
    }
    if (p.url) img.src = p.url;
    else p.images.push(img);
  }
  function letPicturesGo() {
    for (const [key, p] of pictures) {
      if (picturesDrawn.has(key)) continue;
      if (p.url) URL.revokeObjectURL(p.url);
      pictures.delete(key);
    }
    picturesDrawn = new Set();
  }

  // A grid's view: its columns and rows; the records of the levels below an expanded record.
  function gridView(grid, v, w, disabled, viewName) {
    const t = el('table');
    t.dataset.view = v.name;
    const cols = (v.columns || []).map((col, i) => ({ col, i })).filter((x) => x.col.visible && x.col.groupIndex === undefined);
    // a cell the person cannot type into never shows an editor: a click on the focused
    // record is the first click of a double click
    const typable = (col) => !v.readOnly && !grid.readOnly && !col.readOnly;
    const hasExpand = (v.rows || []).some((r) => r.expanded !== undefined || r.group);
    if (v.header !== false) {
      const head = el('thead');
      const tr = el('tr');
      if (hasExpand) tr.appendChild(el('th', 'expander'));
      cols.forEach(({ col }) => {
        const th = el('th', col.focused ? 'focused-col' : '', col.caption + (col.sort === 'asc' ? ' ▲' : col.sort === 'desc' ? ' ▼' : ''));
        th.dataset.column = col.name;
        // with Shift the column is added to the sorting
        if (!disabled) th.addEventListener('click', (e) => act(w.name, 'title ' + word(viewName) + ' ' +
          word(col.name || col.caption) + (e.shiftKey ? ' shift' : '')));
        tr.appendChild(th);
      });
      head.appendChild(tr);
      t.appendChild(head);
    }
    const body = el('tbody');
    const x = { grid, v, w, disabled, viewName, cols, typable, hasExpand, span: cols.length + (hasExpand ? 1 : 0) };
    // what a row's drawing depends on besides the row: a row drawn under the same stays
    x.drawnAs = JSON.stringify([grid.name, !!grid.readOnly, v.name, !!v.readOnly, viewName, disabled, hasExpand, cols]);
    t.korvaRows = x;
    (v.rows || []).forEach((r) => gridRow(x, r).forEach((tr) => body.appendChild(tr)));
    if (v.newItemRow) {
      const tr = el('tr', 'newitem' + (v.newItemRow.focused ? ' focused' : ''));
      tr.dataset.record = 'new';
      if (hasExpand) tr.appendChild(el('td', 'expander'));
      // One cell a column: typing into one appends the record, as the desktop's new-item row.
      cols.forEach(({ col, i }) => {
        const text = v.newItemRow.cells ? String(v.newItemRow.cells[i]) : '';
        const td = el('td', null, text || (i === cols[0].i && !v.newItemRow.cells ? v.newItemRow.info : ''));
        td.dataset.column = col.name;
        if (!disabled) td.addEventListener('click', () => {
          if (col.editor === 'check') act(w.name, 'pick ' + word(viewName) + ' new ' + word(col.name));
          else if (!td.querySelector('.cell-editor')) cellEditor(td, w, viewName, 'new', col, text);
        });
        tr.appendChild(td);
      });
      body.appendChild(tr);
    }
    t.appendChild(body);
    if (v.footer) {
      const foot = el('tfoot');
      const tr = el('tr');
      if (hasExpand) tr.appendChild(el('td'));
      cols.forEach(({ i }) => tr.appendChild(el('td', null, v.footer[String(i)] || '')));
      foot.appendChild(tr);
      t.appendChild(foot);
    }
    return t;
  }

  // A row of a grid's view as drawn (with the rows of the levels under it): the one drawn
  // before when the row and what it is drawn under are the same.
  function gridRow(ctx, r) {
    const { grid, v, w, disabled, viewName, cols, typable, hasExpand, span } = ctx;
    const kept = keptRow(r, w, ctx.drawnAs);
    if (kept) return [kept];
    const tr = el('tr');
    if (r.group) {
      tr.className = 'group';
      const x = el('td', 'expander', r.expanded ? '−' : '+');
      x.addEventListener('click', () => act(w.name, (r.expanded ? 'collapse-group ' : 'expand-group ') + word(viewName) + ' ' + r.row));
      tr.appendChild(x);
      const td = el('td', null, r.text + ' (' + r.count + ')');
      td.colSpan = span - 1;
      td.style.paddingLeft = (4 + 16 * r.level) + 'px';
      tr.appendChild(td);
      return [tr];
    }
    tr.dataset.record = String(r.record);
    if (r.focused) tr.classList.add('focused');
    if (r.selected) tr.classList.add('selected');
    // the row as the page holds it now: a patch that moves the focus or the selection only
    // marks the row again, its handlers read it when clicked
    tr.korvaRow = r;
    const now = () => tr.korvaRow;
    if (hasExpand) {
      const x = el('td', 'expander', r.expanded === undefined ? '' : r.expanded ? '−' : '+');
      if (r.expanded !== undefined && !disabled)
        x.addEventListener('click', (e) => {
          e.stopPropagation();
          act(w.name, (now().expanded ? 'collapse ' : 'expand ') + word(v.name) + ' ' + r.record);
        });
      tr.appendChild(x);
    }
    cols.forEach(({ col, i }) => {
      let text = r.cells[i];
      if (col.editor === 'check') text = /^(true|1|sim|s|verdadeiro|\[x\])$/i.test(String(text)) ? '☑' : '☐';
      const td = el('td', null, text);
      if (r.textColors && r.textColors[String(i)]) td.style.color = r.textColors[String(i)];
      td.dataset.column = col.name;
      if (!disabled) {
        // A click on a cell of the focused record types into it, as on the desktop; a second
        // click on the record soon after is a double click, though the first one's answer
        // drew the grid anew in between.
        td.addEventListener('click', () => {
          if (col.editor !== 'check' && secondClick(w.name, grid.name, String(r.record))) {
            act(w.name, 'dblclick ' + word(grid.name));
            return;
          }
          const focused = now().focused;
          if (focused && col.editor !== 'check' && !typable(col)) return;
          if (focused && col.editor !== 'check' && !td.querySelector('.cell-editor')) cellEditor(td, w, viewName, String(r.record), col, text);
          else if (!focused || col.editor === 'check') act(w.name, 'pick ' + word(viewName) + ' ' + r.record +
            (col.editor === 'check' ? ' ' + word(col.name) : ''));
        });
        if (col.editor === 'check') td.addEventListener('dblclick', () => act(w.name, 'dblclick ' + word(grid.name)));
      }
      tr.appendChild(td);
    });
    const out = [tr];
    if (!r.details) keepRow(r, w, ctx.drawnAs, tr);
    if (r.details) {
      r.details.forEach((d) => {
        const dr = el('tr', 'detail');
        const td = el('td');
        td.colSpan = span;
        // a level's caption (a view has none of its own: its name is no caption)
        if (d.caption) td.appendChild(el('div', 'viewname', d.caption));
        td.appendChild(gridView(grid, d, w, disabled, d.name));
        // The empty level under a record: a click there enters a record of it.
        if (!(d.rows || []).length && !d.newItemRow && !disabled) {
          const under = el('div', 'under', '(none)');
          under.dataset.under = String(r.record);
          under.textContent = say('none');
          under.addEventListener('click', () => act(w.name, 'pick ' + word(d.name) + ' under ' + r.record));
          td.appendChild(under);
        }
        dr.appendChild(td);
        out.push(dr);
      });
    }
    return out;
  }

  // The editor of a cell: Enter types the text and Enter (`cell VIEW ROW COLUMN "text\n"`),
  // leaving it types the text alone, Esc leaves the cell as it was. A drop-down column
  // chooses one of its items (`cellchoose`).
  let openCell = null; // the cell being typed into: drawn again with what was typed so far
  function cellEditor(td, w, viewName, record, col, text, typed) {
    const target = word(viewName) + ' ' + record + ' ' + word(col.name);
    let done = false;
    const cell = { window: w.name, view: viewName, record: record, col: col, text: text, value: typed };
    openCell = cell;
    const finish = () => {
      done = true;
      if (openCell === cell) openCell = null;
    };
    const e = el(col.items ? 'select' : 'input', 'cell-editor');
    if (col.items) {
      const none = el('option', null, text);
      none.value = '-1';
      e.appendChild(none);
      col.items.forEach((item, i) => {
        const o = el('option', null, item);
        o.value = String(i);
        e.appendChild(o);
      });
      e.addEventListener('change', () => {
        const i = parseInt(e.value, 10);
        if (i < 0) return;
        finish();
        act(w.name, 'cellchoose ' + target + ' ' + quote(col.items[i]));
      });
    } else {
      e.value = typed !== undefined ? typed : text;
      e.addEventListener('input', () => { cell.value = e.value; });
    }
    e.addEventListener('click', (ev) => {
      ev.stopPropagation();
      // the second click of a double click on the record, the editor its first one opened
      const grid = td.closest('[data-kind=grid]');
      if (grid && secondClick(w.name, grid.dataset.name, record)) {
        finish();
        act(w.name, 'dblclick ' + word(grid.dataset.name));
      }
    });
    e.addEventListener('keydown', (ev) => {
      ev.stopPropagation();
      if (ev.key === 'Escape') {
        finish();
        render(false);
      } else if (ev.key === 'Enter' && !col.items) {
        ev.preventDefault();
        finish();
        act(w.name, 'cell ' + target + ' ' + quote(e.value + '\n'));
      }
    });
    e.addEventListener('blur', () => {
      if (done || rendering) return;
      finish();
      if (col.items || e.value === text) return;
      act(w.name, 'cell ' + target + ' ' + quote(e.value));
    });
    td.textContent = '';
    td.appendChild(e);
    e.focus();
    if (e.select) e.select();
  }

  // The sign of a box: the icon a Windows box was given (its kind says it), else the one of
  // the dialog type its title names (the desktop's titles of the four, in the suite's
  // languages); a plain message informs.
  function boxSign(b) {
    const kind = String(b.kind || '');
    const icon = /^MessageBox (\w+)$/.exec(kind);
    if (icon) return { error: 'error', warning: 'warning', information: 'information', question: 'confirmation' }[icon[1]] || null;
    if (kind === 'ShowMessage') return 'information';
    if (kind !== 'MessageDlg') return null;
    const title = plain(b.title).trim().toLowerCase();
    if (/^(error|erro)$/.test(title)) return 'error';
    if (/^(warning|advertência|advertencia|aviso|atenção|atención)$/.test(title)) return 'warning';
    if (/^(information|informação|información|informacíon)$/.test(title)) return 'information';
    if (/^(confirm|confirmation|confirmação|confirmación)$/.test(title)) return 'confirmation';
    return null;
  }

  function renderBox(b) {
    const overlay = el('div', 'overlay');
    const box = el('div', 'box');
    box.setAttribute('role', 'alertdialog');
    box.dataset.box = b.kind;
    box.appendChild(el('div', 'btitle', b.title || b.kind));
    const buttons = el('div', 'bbuttons');
    if (b.file) {
      const text = el('div', 'btext');
      const input = el('input');
      input.value = b.fileName || '';
      text.appendChild(input);
      box.appendChild(text);
      const ok = el('button', null, say('ok'));
      ok.addEventListener('click', () => send('/api/answer', { file: input.value }));
      const cancel = el('button', null, say('cancel'));
      cancel.addEventListener('click', () => send('/api/answer', { cancel: true }));
      buttons.appendChild(ok);
      buttons.appendChild(cancel);
      setTimeout(() => input.focus(), 0);
    } else {
      const sign = boxSign(b);
      if (sign) {
        const line = el('div', 'bline');
        const f = face(sign);
        f.classList.add('sign');
        f.setAttribute('role', 'img');
        f.removeAttribute('aria-hidden');
        f.setAttribute('aria-label', say('roles')[sign]);
        box.dataset.sign = sign;
        line.appendChild(f);
        line.appendChild(el('div', 'btext', b.text));
        box.appendChild(line);
      } else {
        box.appendChild(el('div', 'btext', b.text));
      }
      (b.buttons || []).forEach((button, i) => {
        const e = el('button');
        e.type = 'button';
        captionInto(e, button.caption);
        e.dataset.result = String(button.result);
        e.addEventListener('click', () => send('/api/answer', { result: button.result }));
        buttons.appendChild(e);
        if (i === 0) setTimeout(() => e.focus(), 0);
      });
      box.addEventListener('keydown', (e) => {
        if (e.key !== 'Escape') return;
        const cancel = (b.buttons || []).find((x) => x.result === 2) || (b.buttons.length === 1 ? b.buttons[0] : null);
        if (cancel) send('/api/answer', { result: cancel.result });
      });
    }
    box.appendChild(buttons);
    overlay.appendChild(box);
    return overlay;
  }

  function openMenu(w, m, x, y) {
    closeMenu();
    menu = el('div', 'menu');
    menu.setAttribute('role', 'menu');
    (m.items || []).forEach((it) => {
      if (!it.visible) return;
      if (it.line) {
        menu.appendChild(el('hr'));
        return;
      }
      const b = el('button');
      b.type = 'button';
      b.dataset.name = it.name;
      const c = el('span');
      captionInto(c, it.caption);
      b.appendChild(c);
      b.appendChild(el('span', null, it.shortCut || ''));
      b.disabled = !it.enabled;
      b.addEventListener('click', () => {
        closeMenu();
        act(w.name, 'click ' + word(it.name));
      });
      menu.appendChild(b);
    });
    menu.style.left = x + 'px';
    menu.style.top = y + 'px';
    document.body.appendChild(menu);
  }
  function closeMenu() {
    if (menu) menu.remove();
    menu = null;
  }
  document.addEventListener('click', (e) => {
    if (menu && !menu.contains(e.target)) closeMenu();
  });

  // A key whose focus is on no window (the page itself) goes to the window that takes
  // actions, as the desktop gives it to the active window.
  document.addEventListener('keydown', (e) => {
    if (e.defaultPrevented || !state || state.phase !== 'desk' || state.box) return;
    if (e.target.closest && e.target.closest('.window, .box, .menu, form.login, .printbar, #bar, nav.entries')) return;
    const top = (state.windows || []).filter((w) => w.actionable).pop();
    if (top) onKey(e, top.name, '');
  });

  logoutButton.addEventListener('click', () => send('/api/logout', {}));
  request('/api/state?have=-1').then((s) => {
    take(s, true);
    setTimeout(poll, 1500);
  });
})();
