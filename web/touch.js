// SPDX-License-Identifier: MIT
// What a tablet or a phone needs to work FieldLab: on-screen keys for what
// only a keyboard gives (the number box's keys, the cursor keys, Enter, Esc,
// and Alt with the hot letters of the menus), and touches on the picture as
// the mouse.
//
// The keys send the same keydown events as a keyboard, so the program's host
// takes them as it takes the keyboard's. Alt latches: the next key goes with
// Alt (Alt then D is Alt+D), and Alt lets go. They show at once on a device
// whose pointer is a finger; a small button in the picture's margin shows them
// on any other, and the last key hides them. While they show, a button "F2" in
// that margin does what F2 does on a keyboard: the arrangement on the screen
// downloaded and put in the address, to be shared from a tablet too.
//
// A touch on the picture moves the pointer, and lifting the finger there
// clicks: a finger hides what it points at, so the coordinates follow it while
// it moves and the click lands where it was lifted (a charge placed where the
// readout said). A touch lifted off the picture, or cancelled, does not click.
//
// The keys take a strip below the picture or a column beside it, whichever
// leaves the larger 4:3 picture; pictureArea() is the rest of the page, where
// the host fits the picture. The button that shows the keys, or F2 beside
// them, goes in a margin the picture leaves; where the page is of the
// picture's shape and leaves none wide enough, a strip at its left or top is
// kept for it, so that it never covers the picture.
//
// Beside that button, in the same margin, the instruments' keys: F3 (the
// field's arrows) and F4 (the probes) as the keyboard's, and "Sondas", a mode
// in which taps on the picture place the probes (the nearer one moves; A, then
// B) and never reach the program. The probes' values, as text, go in another
// margin beside the picture where one is free and wide enough.
'use strict';

var FieldLabTouch = (function () {
  var kGap = 4; // between keys, CSS pixels
  var kGroupGap = 12; // between the two groups of keys and round them
  var kMinKey = 44; // a fingertip
  var kKey = 56;
  var kMaxWidth = 72;

  // Each key: its label, and the key and code of the keyboard event it sends.
  function digit(d) {
    return { label: d, key: d, code: 'Digit' + d };
  }
  function letter(c) {
    return { label: c.toUpperCase(), key: c, code: 'Key' + c.toUpperCase() };
  }
  var kKeys = {
    '-': { label: '-', key: '-', code: 'Minus' },
    '.': { label: '.', key: '.', code: 'Period' },
    E: { label: 'E', key: 'E', code: 'KeyE', shift: true },
    Del: { label: 'Del', key: 'Delete', code: 'Delete' },
    Ins: { label: 'Ins', key: 'Insert', code: 'Insert' },
    Up: { label: '↑', key: 'ArrowUp', code: 'ArrowUp' },
    Down: { label: '↓', key: 'ArrowDown', code: 'ArrowDown' },
    Left: { label: '←', key: 'ArrowLeft', code: 'ArrowLeft' },
    Right: { label: '→', key: 'ArrowRight', code: 'ArrowRight' },
    Enter: { label: 'Enter', key: 'Enter', code: 'Enter' },
    Esc: { label: 'Esc', key: 'Escape', code: 'Escape' },
    Alt: { label: 'Alt', latch: true },
    hide: { label: '⌨', title: 'Esconder as teclas', hide: true },
  };
  '0123456789'.split('').forEach(function (d) {
    kKeys[d] = digit(d);
  });
  // The letters the menus and dialogs mark.
  var kHotLetters = 'acdefghilmopqrsuvxy';
  kHotLetters.split('').forEach(function (c) {
    kKeys[c] = letter(c);
  });

  // Two groups, each in a wide shape (7 x 3, a strip below the picture) and a
  // tall one (3 x 7, a column beside it).
  var kGroups = [
    {
      wide: [
        ['7', '8', '9', '-', 'Esc', 'Up', 'Enter'],
        ['4', '5', '6', '.', 'Left', 'Down', 'Right'],
        ['1', '2', '3', '0', 'E', 'Del', 'Ins'],
      ],
      tall: [
        ['7', '8', '9'],
        ['4', '5', '6'],
        ['1', '2', '3'],
        ['-', '0', '.'],
        ['E', 'Del', 'Ins'],
        ['Esc', 'Up', 'Enter'],
        ['Left', 'Down', 'Right'],
      ],
    },
    {
      wide: [
        ['Alt', 'a', 'c', 'd', 'e', 'f', 'g'],
        ['h', 'i', 'l', 'm', 'o', 'p', 'q'],
        ['r', 's', 'u', 'v', 'x', 'y', 'hide'],
      ],
      tall: [
        ['Alt', 'a', 'c'],
        ['d', 'e', 'f'],
        ['g', 'h', 'i'],
        ['l', 'm', 'o'],
        ['p', 'q', 'r'],
        ['s', 'u', 'v'],
        ['x', 'y', 'hide'],
      ],
    },
  ];

  var panel = document.createElement('div');
  panel.id = 'keys';
  panel.hidden = true;
  var groups = kGroups.map(function () {
    var g = document.createElement('div');
    g.className = 'keys-group';
    panel.appendChild(g);
    return g;
  });
  var showButton = document.createElement('button');
  showButton.id = 'keys-show';
  showButton.type = 'button';
  showButton.textContent = '⌨';
  showButton.title = 'Mostrar as teclas';
  showButton.setAttribute('aria-label', showButton.title);
  var shareButton = document.createElement('button');
  shareButton.id = 'keys-share';
  shareButton.type = 'button';
  shareButton.textContent = 'F2';
  shareButton.title = 'Guardar o arranjo e pô-lo no endereço (F2)';
  shareButton.setAttribute('aria-label', shareButton.title);
  shareButton.hidden = true;
  document.body.appendChild(panel);
  document.body.appendChild(showButton);
  document.body.appendChild(shareButton);

  var shown = window.matchMedia('(pointer: coarse)').matches || 'ontouchstart' in window;
  var altLatched = false;
  var shape = ''; // the shape the buttons are built in
  var arranged = null; // the arrangement last applied, and for which page size

  // --- Sending keys ---------------------------------------------------------------

  function send(k, alt) {
    var init = {
      key: k.key,
      code: k.code,
      shiftKey: k.shift === true,
      altKey: alt,
      bubbles: true,
      cancelable: true,
    };
    window.dispatchEvent(new KeyboardEvent('keydown', init));
    window.dispatchEvent(new KeyboardEvent('keyup', init));
  }

  function setAlt(on) {
    altLatched = on;
    var alt = panel.querySelector('[data-key="Alt"]');
    if (alt) alt.setAttribute('aria-pressed', on ? 'true' : 'false');
  }

  function pressed(name) {
    var k = kKeys[name];
    if (k.latch) {
      setAlt(!altLatched);
    } else if (k.hide) {
      setShown(false);
    } else {
      send(k, altLatched);
      setAlt(false);
    }
  }

  function build(newShape) {
    shape = newShape;
    kGroups.forEach(function (group, i) {
      var g = groups[i];
      g.textContent = '';
      group[newShape].forEach(function (row) {
        row.forEach(function (name) {
          var k = kKeys[name];
          var b = document.createElement('button');
          b.type = 'button';
          b.className = 'key';
          b.dataset.key = name;
          b.textContent = k.label;
          if (k.label.length > 1) b.classList.add('word');
          if (k.title) {
            b.title = k.title;
            b.setAttribute('aria-label', k.title);
          }
          if (k.latch) b.setAttribute('aria-pressed', altLatched ? 'true' : 'false');
          b.addEventListener('click', function () {
            pressed(name);
          });
          g.appendChild(b);
        });
      });
    });
  }

  // The keys keep the focus where it was (the canvas), so that the keyboard's
  // Enter or space does not press the key last tapped.
  panel.addEventListener('mousedown', function (e) {
    e.preventDefault();
  });
  showButton.addEventListener('mousedown', function (e) {
    e.preventDefault();
  });
  showButton.addEventListener('click', function () {
    setShown(true);
  });
  shareButton.addEventListener('mousedown', function (e) {
    e.preventDefault();
  });
  shareButton.addEventListener('click', function () {
    send({ key: 'F2', code: 'F2' }, false);
  });

  // --- The instruments' keys --------------------------------------------------------

  var instrumentKeys = document.createElement('div');
  instrumentKeys.id = 'instrument-keys';
  function instrumentKey(id, label, title, onClick) {
    var b = document.createElement('button');
    b.id = id;
    b.type = 'button';
    b.textContent = label;
    b.title = title;
    b.setAttribute('aria-label', title);
    b.setAttribute('aria-pressed', 'false');
    // The focus stays where it was (the canvas), as with the other keys.
    b.addEventListener('mousedown', function (e) {
      e.preventDefault();
    });
    b.addEventListener('click', onClick);
    instrumentKeys.appendChild(b);
    return b;
  }
  var probesShown = false; // as the host last said
  var probeMode = false;
  var vectorsKey = instrumentKey('key-f3', 'F3', 'Setas do campo (F3)', function () {
    send({ key: 'F3', code: 'F3' }, false);
  });
  var probesKey = instrumentKey('key-f4', 'F4', 'Sondas A e B (F4)', function () {
    send({ key: 'F4', code: 'F4' }, false);
  });
  var probeModeKey = instrumentKey('probe-mode', 'Sondas', 'Colocar as sondas com toques',
                                   function () {
                                     setProbeMode(!probeMode);
                                   });
  probeModeKey.classList.add('word');
  document.body.appendChild(instrumentKeys);

  // The mode shows the probes when it starts; the probes hidden end it.
  function setProbeMode(on) {
    probeMode = on;
    probeModeKey.setAttribute('aria-pressed', on ? 'true' : 'false');
    if (on && !probesShown) send({ key: 'F4', code: 'F4' }, false);
  }

  // Said by the page each time the host draws the instruments.
  function instrumentsShown(vectors, probes) {
    vectorsKey.setAttribute('aria-pressed', vectors ? 'true' : 'false');
    probesKey.setAttribute('aria-pressed', probes ? 'true' : 'false');
    probesShown = probes;
    if (!probes && probeMode) setProbeMode(false);
  }

  // After the first of the buttons in margin m (of placeButtons below), along it.
  function placeInstrumentKeys(m, first) {
    var size = kMinKey;
    var step = size + kGap;
    var s = instrumentKeys.style;
    s.flexDirection = m.across ? 'column' : 'row';
    s.gap = kGap + 'px';
    var left = parseFloat(first.style.left);
    var top = parseFloat(first.style.top);
    s.left = (m.across ? left : left + step) + 'px';
    s.top = (m.across ? top + step : top) + 'px';
    Array.prototype.forEach.call(instrumentKeys.children, function (b) {
      b.style.width = b.style.height = size + 'px';
    });
  }

  // --- Where the keys go ----------------------------------------------------------

  function clamp(v, low, high) {
    return Math.max(low, Math.min(high, v));
  }

  // The largest 4:3 picture's width in a w x h area.
  function pictureWidth(w, h) {
    return Math.max(0, Math.min(w, (h * 4) / 3));
  }

  var kShapes = { wide: { columns: 7, rows: 3 }, tall: { columns: 3, rows: 7 } };

  // The size of a key that lets n keys in a line, in g groups, fill a length.
  function fit(length, n, g) {
    return (length - (g + 1) * kGroupGap - (n - g) * kGap) / n;
  }

  // The ways to place the keys in a page of w x h: a strip below, the groups
  // one above the other; or a column beside, the groups one above the other
  // or side by side. Each with its keys' size, its own and the area it leaves.
  function candidates(w, h) {
    var wideKey = clamp(fit(w, 7, 1), 0, kMaxWidth);
    var list = [
      { shape: 'wide', side: 'below', across: 1, kw: wideKey, kh: clamp(wideKey, kMinKey, kKey) },
    ];
    [1, 2].forEach(function (across) {
      var kh = clamp(fit(h, 14 / across, 2 / across), 0, kKey);
      list.push({ shape: 'tall', side: 'beside', across: across, kw: Math.max(kh, kMinKey), kh: kh });
    });
    list.forEach(function (c) {
      var d = kShapes[c.shape];
      var down = 2 / c.across;
      c.width = c.across * (d.columns * c.kw + (d.columns - 1) * kGap) + (c.across + 1) * kGroupGap;
      c.height = down * (d.rows * c.kh + (d.rows - 1) * kGap) + (down + 1) * kGroupGap;
      c.area =
        c.side === 'below'
          ? { left: 0, top: 0, width: w, height: Math.max(0, h - c.height) }
          : { left: 0, top: 0, width: Math.max(0, w - c.width), height: h };
      c.tappable = c.kw >= kMinKey && c.kh >= kMinKey;
      c.picture = pictureWidth(c.area.width, c.area.height);
    });
    return list;
  }

  // The arrangement with keys large enough to tap (any, if none is) that
  // leaves the largest picture.
  function choose(w, h) {
    var list = candidates(w, h);
    var tappable = list.filter(function (c) {
      return c.tappable;
    });
    return (tappable.length > 0 ? tappable : list).reduce(function (best, c) {
      return c.picture > best.picture ? c : best;
    });
  }

  // The room a button takes in a margin.
  var kButtonRoom = kMinKey + 4;

  // The area left for the picture in a, and the strip kept for the button
  // (null when the picture, centred, leaves a margin wide enough for it).
  function withButtonRoom(a) {
    var pw = pictureWidth(a.width, a.height);
    var slack = Math.max(a.width - pw, a.height - (pw * 3) / 4);
    if (slack / 2 >= kButtonRoom) return { area: a, strip: null };
    var room = kButtonRoom;
    if (pictureWidth(a.width - room, a.height) >= pictureWidth(a.width, a.height - room)) {
      return {
        area: { left: a.left + room, top: a.top, width: Math.max(0, a.width - room), height: a.height },
        strip: { size: room, x: a.left, y: a.top, across: true },
      };
    }
    return {
      area: { left: a.left, top: a.top + room, width: a.width, height: Math.max(0, a.height - room) },
      strip: { size: room, x: a.left, y: a.top, across: false },
    };
  }

  function apply(w, h) {
    if (arranged && arranged.w === w && arranged.h === h && arranged.shown === shown) {
      return arranged.area;
    }
    var whole = { left: 0, top: 0, width: w, height: h };
    panel.hidden = !shown;
    showButton.hidden = shown;
    shareButton.hidden = !shown;
    if (!shown) {
      var free = withButtonRoom(whole);
      arranged = { w: w, h: h, shown: shown, area: free.area, strip: free.strip };
      return free.area;
    }
    var c = choose(w, h);
    if (c.shape !== shape) build(c.shape);
    var s = panel.style;
    s.width = c.width + 'px';
    s.height = c.height + 'px';
    s.gridTemplateColumns = 'repeat(' + c.across + ', auto)';
    if (c.side === 'below') {
      s.left = Math.max(0, (w - c.width) / 2) + 'px';
      s.top = h - c.height + 'px';
    } else {
      s.left = w - c.width + 'px';
      s.top = Math.max(0, (h - c.height) / 2) + 'px';
    }
    groups.forEach(function (g) {
      g.style.gridTemplateColumns = 'repeat(' + kShapes[c.shape].columns + ', ' + c.kw + 'px)';
      g.style.gridAutoRows = c.kh + 'px';
    });
    var kept = withButtonRoom(c.area);
    arranged = { w: w, h: h, shown: shown, area: kept.area, strip: kept.strip };
    return kept.area;
  }

  // The part of the page left for the picture, in CSS pixels.
  function pictureArea() {
    return apply(window.innerWidth, window.innerHeight);
  }

  // What a lesson's caption line (page.js) leaves of pictureArea(), a, where
  // it took a part of it (taken): where the picture then leaves no margin
  // wide enough for the buttons, a strip is kept for them in the rest.
  var captionStrip = null;
  function captionLeaves(a, taken) {
    captionStrip = null;
    if (!taken || (arranged && arranged.strip)) return a;
    var kept = withButtonRoom(a);
    captionStrip = kept.strip;
    return kept.area;
  }

  function setShown(on) {
    if (on === shown) return;
    shown = on;
    setAlt(false);
    pictureArea();
    // The host lays the picture out again when the page's size changes: the
    // space it may take just did.
    window.dispatchEvent(new Event('resize'));
  }

  window.addEventListener('resize', pictureArea);
  pictureArea();

  // The button that shows the keys (or, while they show, the one for F2) goes
  // in the strip kept for it, or else in the widest margin the picture leaves,
  // where it hides nothing of it.
  var picture = { left: 0, top: 0, width: 0, height: 0 }; // in CSS pixels
  function pictureAt(left, top, width, height) {
    picture = { left: left, top: top, width: width, height: height };
    // The margins of the part of the page the keys (and a lesson's caption
    // line, when there is one) leave.
    var a = pictureArea();
    var bottom = a.top + a.height;
    var captionLine = document.getElementById('lesson');
    var captionShown = captionLine && getComputedStyle(captionLine).display !== 'none';
    if (captionShown && captionLine.dataset.place === 'bottom') {
      bottom = Math.min(bottom, Math.max(top + height, captionLine.getBoundingClientRect().top));
    }
    // A caption in the left margin has it.
    var leftTaken = captionShown && captionLine.dataset.place === 'left';
    var right = a.left + a.width;
    var margins = [
      { size: top - a.top, x: a.left, y: a.top, across: false },
      { size: bottom - top - height, x: a.left, y: top + height, across: false },
      { size: leftTaken ? 0 : left - a.left, x: a.left, y: a.top, across: true },
      { size: right - left - width, x: left + width, y: a.top, across: true },
    ];
    var m = captionStrip || arranged.strip || margins.reduce(function (best, c) {
      return c.size > best.size ? c : best;
    });
    // As large as a key, for a finger.
    [showButton, shareButton].forEach(function (button) {
      var size = kMinKey;
      var inset = m.size >= size ? (m.size - size) / 2 : 2;
      var s = button.style;
      s.width = s.height = size + 'px';
      // A margin narrower than the button: it stays on the page all the same.
      s.left = Math.min(m.across ? m.x + inset : m.x + 2, window.innerWidth - size - 2) + 'px';
      s.top = Math.min(m.across ? m.y + 2 : m.y + inset, window.innerHeight - size - 2) + 'px';
    });
    placeInstrumentKeys(m, shown ? shareButton : showButton);
    placeControls(m, a, instrumentKeys.children.length);
    placeInstrumentsText(margins, m, a, captionShown ? captionLine : null);
  }

  // The probes' values go in a margin beside the picture that the buttons
  // (in m) and a lesson's caption leave, where one holds their widest line;
  // the host then leaves them out of the picture. Else they stay unseen, and
  // the picture shows them.
  var kBesideWidth = 150; // "dV=-1.23E+02 V" at 15 CSS pixels, and the padding
  function placeInstrumentsText(margins, m, a, captionLine) {
    var region = document.getElementById('instruments');
    var s = region.style;
    var free = margins.filter(function (c) {
      return c.across && c !== m && c.size >= kBesideWidth;
    });
    var beside = free.length > 0 ? free[0] : null;
    if (beside) {
      var box = { left: beside.x, top: a.top, right: beside.x + beside.size, bottom: a.top + a.height };
      var c = captionLine ? captionLine.getBoundingClientRect() : null;
      if (c && c.left < box.right && box.left < c.right && c.top < box.bottom && box.top < c.bottom) {
        beside = null;
      }
    }
    if (!beside) {
      delete document.body.dataset.instrumentsBeside;
      s.left = s.top = s.maxWidth = '';
      return;
    }
    document.body.dataset.instrumentsBeside = '';
    s.left = beside.x + 4 + 'px';
    s.top = a.top + 4 + 'px';
    s.maxWidth = beside.size - 8 + 'px';
  }

  // Whether the page shows the probes' values beside the picture.
  function instrumentsBeside() {
    return document.body.dataset.instrumentsBeside !== undefined;
  }

  // The page's own controls (class margin-button) follow that button along the
  // same margin: down a margin beside the picture, across one above or below
  // it, after the instruments' keys (skip of them); each with its word where
  // the margin has room for it, else its sign alone.
  function placeControls(m, a, skip) {
    var controls = Array.prototype.filter.call(document.querySelectorAll('.margin-button'),
                                               function (c) {
                                                 return getComputedStyle(c).display !== 'none';
                                               });
    var slot = kMinKey + kGap;
    var first = slot * (1 + skip);
    var length = m.across ? a.top + a.height - m.y : a.left + a.width - m.x;
    var widths = controls.map(function (c) {
      c.classList.remove('compact');
      c.style.width = '';
      return Math.max(kMinKey, c.offsetWidth);
    });
    var wordsFit = m.across
      ? widths.every(function (w) {
        return w <= m.size - 4;
      })
      : widths.reduce(function (sum, w) {
        return sum + w + 4;
      }, first) <= length;
    var along = first;
    // Down a margin, one width for all, so that they line up.
    var widest = Math.max.apply(null, [kMinKey].concat(widths));
    controls.forEach(function (c, i) {
      if (!wordsFit) c.classList.add('compact');
      var w = !wordsFit ? kMinKey : m.across ? widest : widths[i];
      c.style.width = wordsFit && m.across ? w + 'px' : '';
      var inset = m.size >= kMinKey ? (m.size - (m.across ? w : kMinKey)) / 2 : 2;
      var s = c.style;
      var x = m.across ? m.x + inset : m.x + 2 + along;
      var y = m.across ? m.y + 2 + along : m.y + inset;
      s.left = Math.max(0, Math.min(x, window.innerWidth - w - 2)) + 'px';
      s.top = Math.max(0, Math.min(y, window.innerHeight - kMinKey - 2)) + 'px';
      along += m.across ? slot : w + 4;
    });
  }

  // --- Touches on the picture -------------------------------------------------------

  var canvas = document.getElementById('screen');
  var touchId = null;

  function mouse(type, touch) {
    canvas.dispatchEvent(
      new MouseEvent(type, {
        bubbles: true,
        cancelable: true,
        clientX: touch.clientX,
        clientY: touch.clientY,
        button: 0,
        buttons: type === 'mousedown' ? 1 : 0,
      }),
    );
  }

  function ours(e) {
    for (var i = 0; i < e.changedTouches.length; ++i) {
      if (e.changedTouches[i].identifier === touchId) return e.changedTouches[i];
    }
    return null;
  }

  // The canvas covers the page; the picture is the part the host placed.
  function onPicture(touch) {
    var p = picture;
    return (
      touch.clientX >= p.left &&
      touch.clientX < p.left + p.width &&
      touch.clientY >= p.top &&
      touch.clientY < p.top + p.height
    );
  }

  // Handled here, the touches make no mouse events of the browser's own (and
  // neither scroll nor zoom the page).
  canvas.addEventListener(
    'touchstart',
    function (e) {
      e.preventDefault();
      if (touchId !== null) return; // one finger is the pointer; the others are ignored
      var touch = e.changedTouches[0];
      if (!onPicture(touch)) return; // on the black bars beside it
      touchId = touch.identifier;
      if (!probeMode) mouse('mousemove', touch);
    },
    { passive: false },
  );
  canvas.addEventListener(
    'touchmove',
    function (e) {
      e.preventDefault();
      var touch = ours(e);
      if (touch && !probeMode) mouse('mousemove', touch);
    },
    { passive: false },
  );
  canvas.addEventListener(
    'touchend',
    function (e) {
      e.preventDefault();
      var touch = ours(e);
      if (!touch) return;
      touchId = null;
      // In the probe mode the pointer stays; the press places a probe (the host's).
      if (!probeMode) mouse('mousemove', touch);
      if (onPicture(touch)) {
        mouse('mousedown', touch);
        mouse('mouseup', touch);
      }
    },
    { passive: false },
  );
  canvas.addEventListener('touchcancel', function (e) {
    if (ours(e)) touchId = null;
  });

  return {
    pictureArea: pictureArea,
    pictureAt: pictureAt,
    captionLeaves: captionLeaves,
    shown: function () {
      return shown;
    },
    setShown: setShown,
    probeMode: function () {
      return probeMode;
    },
    instrumentsShown: instrumentsShown,
    instrumentsBeside: instrumentsBeside,
  };
})();
