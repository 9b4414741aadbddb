// SPDX-License-Identifier: MIT
// The page's side of FieldLab in a web page: starts the program with the
// settings of the page's address, and gives its host (src/host/web_host.cpp)
// what only the browser has: the canvas, timers that an input event can cut
// short, full screen and Web Audio.
//
// The page's state is in the body's data-state attribute ("loading", "running",
// "ended") and, once ended, data-exit-status; window.FieldLabPage.stats counts
// presents, rests and yields for measuring; FieldLabPage.framebuffer is a
// canvas that holds the screen as the program drew it (with its pointer), and
// FieldLabPage.picture() tells where the picture is.
//
// An arrangement of charges comes from the address: ?open=URL, a file of this
// site, fetched before the program starts, or the items themselves
// (?charges=15,170,239;-15,370,239&precision=...), which the program reads. F2
// offers the arrangement on the screen as a file and puts its items in the
// address, so that the address can be shared.
//
// A lesson comes from the address too: ?script=URL, a file of this site,
// fetched before the program starts, played at ?pace=MS. While it plays, its
// captions show in a line under the picture, with a button that stops it; so
// does any key of the user's, or a press on the picture or the on-screen keys.
// The body's data-lesson attribute says "playing", "ended" or "stopped".
//
// "Gravar" (or ?record=1) records the session as a script, the lines the
// window's --record writes, each kept as it comes (in memory and in the tab's
// storage, so that a page reloaded half-way loses nothing: it offers what it
// kept as it starts again); pressed again, it offers the lesson as a file.
// While it records, F12 offers the screen as a PNG file. "Lições" goes to the
// site's index of its lessons (lessons/index.html); in the page of one
// file, which has no index beside it, it lists the lessons the page holds.
// The body's data-recording attribute is "on" while the session is recorded.
//
// A file of the page that cannot be downloaded (fieldlab.js, fieldlab.wasm, or
// page.js itself, which index.html watches) is said on the page with a button
// to try again, and data-state is "failed". Served over HTTP, the page
// registers its service worker (sw.js), which keeps the site for use without a
// network. The page of one file (fieldlab-offline.html, opened from a disk)
// holds the program, its WebAssembly and the lessons in itself.
//
// What the readouts show is also text in a live region (#readouts), for a
// screen reader; over the black bars the browser's own pointer shows.
//
// The instruments (F3, F4, or their buttons beside the on-screen keys: the
// field's arrows and the probes) come from the host drawn at the picture's
// size in device pixels, and are laid over the picture; the probes' values
// are text in a live region of their own (#instruments), and a lesson's
// measure lines show in its caption line.
/* global Module: writable */
'use strict';

var FieldLabPage = (function () {
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  // The screen at its own size, and with its columns and rows repeated.
  var framebuffer = document.createElement('canvas');
  var framebufferContext = framebuffer.getContext('2d', { alpha: false });
  var repeated = document.createElement('canvas');
  var repeatedContext = repeated.getContext('2d', { alpha: false });
  var picture = { x: 0, y: 0, width: 0, height: 0, across: 1, down: 1 };
  var shown = false; // the framebuffer holds a picture
  var statusLine = document.getElementById('status');
  var stats = {
    presents: 0,
    firstPresentMs: -1,
    lastPresentMs: -1,
    rests: 0,
    restMs: 0,
    yields: 0,
    sweeps: 0, // chirps played
    tones: 0, // steady tones started or ended
  };

  function show(text) {
    statusLine.textContent = text;
  }

  // --- Settings from the address, as the program's command line ----------------

  var kYes = ['1', 'yes', 'on', 'true', 'sim', ''];
  var kNo = ['0', 'no', 'off', 'false', 'nao', 'não'];

  // The items of an arrangement in the address (the program reads them).
  var kArrangementItems = ['charges', 'lines-reference', 'precision', 'speed', 'free-charge'];

  // The values the program takes, checked here so that a wrong one is said in
  // the page's language, not with the program's usage.
  var kChoices = {
    display: ['vga', 'ega', 'cga', 'herc'],
    palette: ['classic', 'projector', 'paper'],
  };
  function wholeNumber(v, low, high) {
    return /^[0-9]+$/.test(v) && Number(v) >= low && Number(v) <= high;
  }

  function argumentsFromAddress(search) {
    var args = [];
    var problems = [];
    var open = null;
    var lesson = null;
    var items = false;
    var paced = false;
    var recorded = false;
    new URLSearchParams(search).forEach(function (value, name) {
      var v = value.trim().toLowerCase();
      var setting = name + '=' + value;
      if (kArrangementItems.indexOf(name) >= 0) {
        items = true;
        return;
      }
      switch (name) {
        case 'open':
          open = sameSiteUrl(value);
          if (!open) problems.push(setting + ': tem de ser um ficheiro deste sítio');
          break;
        case 'script':
          lesson = sameSiteUrl(value);
          if (!lesson) problems.push(setting + ': tem de ser um ficheiro deste sítio');
          // The program takes the lesson's text from the page; the name is for its messages.
          else args.push('--script', value);
          break;
        case 'pace':
          paced = true;
          if (wholeNumber(v, 0, 10000)) args.push('--pace', v);
          else problems.push(setting + ': milissegundos, um número inteiro de 0 a 10000');
          break;
        case 'display':
        case 'palette':
          if (kChoices[name].indexOf(v) >= 0) args.push('--' + name, v);
          else problems.push(setting + ': ' + kChoices[name].slice(0, -1).join(', ') + ' ou ' +
                             kChoices[name].slice(-1)[0]);
          break;
        case 'scale':
          if (wholeNumber(v, 1, 16)) args.push('--scale', v);
          else problems.push(setting + ': um número inteiro de 1 a 16');
          break;
        case 'mouse':
          if (kNo.indexOf(v) >= 0) args.push('--no-mouse');
          else if (kYes.indexOf(v) < 0) problems.push(setting + ': 0 ou 1');
          break;
        case 'mute':
          if (kYes.indexOf(v) >= 0) args.push('--mute');
          else if (kNo.indexOf(v) < 0) problems.push(setting + ': 0 ou 1');
          break;
        case 'record':
          // The page keeps the lines: the option's file name goes unused.
          if (kYes.indexOf(v) >= 0) {
            args.push('--record', 'licao.txt');
            recorded = true;
          } else if (kNo.indexOf(v) < 0) {
            problems.push(setting + ': 0 ou 1');
          }
          break;
        default:
          problems.push(name + ': não é uma definição da página (display, palette, mouse, mute, ' +
                        'scale, open, charges, script, pace ou record)');
      }
    });
    if (paced && !lesson && !recorded) {
      problems.push('pace= vai com script= ou record= (o ritmo de uma lição)');
    }
    if (open && items) problems.push('open= com charges=: um arranjo ou o outro');
    return { args: args, problems: problems, open: open, items: items, lesson: lesson };
  }

  function sameSiteUrl(text) {
    try {
      var url = new URL(text, window.location.href);
      if (url.origin === window.location.origin && url.protocol !== 'file:') return url;
      // The page of one file, opened from a disk: the files beside it, and its lessons.
      if (window.location.protocol === 'file:' && url.protocol === 'file:') return url;
      return null;
    } catch (e) {
      return null;
    }
  }

  // The page of one file holds its lessons, by their names in the site
  // ("lessons/dipolo.txt"), in base64.
  function keptFile(url) {
    var kept = window.FieldLabKeptFiles;
    if (!kept) return null;
    var folder = new URL('.', window.location.href).href;
    var name = url.href.indexOf(folder) === 0 ? url.href.slice(folder.length) : '';
    return Object.prototype.hasOwnProperty.call(kept, name) ? decodeBase64(kept[name]) : null;
  }

  function decodeBase64(text) {
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // --- Arrangements ---------------------------------------------------------------

  var kLargestArrangement = 64 * 1024; // bytes, as the program reads no more
  var kLargestLesson = 1024 * 1024;
  var arrangement = null; // { file: true, name, bytes } or { file: false, name, bytes }
  var lesson = null; // the bytes of ?script=URL
  var lessonFiles = {}; // the arrangements its open lines name, by the name they give

  // Fetches a file of this site (?open=URL, ?script=URL) of at most limit
  // bytes, then gives its bytes to take; one that cannot be fetched is said on
  // the page, which does not start.
  function fetchFile(url, shown, limit, take) {
    var tooLarge = 'mais de ' + limit / 1024 + ' KB';
    function refuse(why) {
      show('Não foi possível abrir ' + shown + ': ' + why);
      document.body.dataset.state = 'ended';
      document.body.dataset.exitStatus = '2';
    }
    var kept = keptFile(url);
    if (kept) {
      Promise.resolve().then(function () {
        if (kept.length > limit) refuse(tooLarge);
        else take(kept);
      });
      return;
    }
    // same-origin also refuses a redirection to another site.
    fetch(url.href, { mode: 'same-origin', credentials: 'same-origin', cache: 'no-cache' })
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        var length = Number(response.headers.get('Content-Length') || 0);
        if (length > limit) throw new Error(tooLarge);
        return response.arrayBuffer();
      })
      .then(function (buffer) {
        if (buffer.byteLength > limit) throw new Error(tooLarge);
        take(new Uint8Array(buffer));
      })
      .catch(function (e) {
        refuse(e.message);
      });
  }

  function stamp(date) {
    function two(n) {
      return String(n).padStart(2, '0');
    }
    return '' + date.getFullYear() + two(date.getMonth() + 1) + two(date.getDate()) + '-' +
      two(date.getHours()) + two(date.getMinutes()) + two(date.getSeconds());
  }

  // Not kept in F2's address: a lesson played over the arrangement would
  // replay over the shared one.
  var kNotShared = ['open', 'script', 'pace', 'record'];

  // The name of a file the page offers, fieldlab-STAMP.EXTENSION, with -2,
  // -3... after the stamp for one offered in the same second (as the window
  // names its files in a folder).
  var offeredNames = {};
  function offeredName(prefix, extension) {
    var base = prefix + stamp(new Date());
    var name = base + extension;
    for (var n = 2; offeredNames[name]; ++n) name = base + '-' + n + extension;
    offeredNames[name] = true;
    return name;
  }

  // A file downloaded, as a link to its bytes clicked.
  function offer(blob, name) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
    }, 10000);
  }

  // F2: the file downloaded, and the address showing the arrangement's items
  // in place of those it had (the page's settings kept, a lesson's dropped).
  // The file's name is returned.
  function saveArrangement(bytes, items) {
    var name = offeredName('fieldlab-', '.txt');
    offer(new Blob([bytes], { type: 'text/plain' }), name);
    var kept = window.location.search.replace(/^\?/, '').split('&').filter(function (pair) {
      var itemName = pair.split('=')[0];
      try {
        itemName = decodeURIComponent(itemName.replace(/\+/g, ' '));
      } catch (e) {
        // kept as it is written
      }
      return pair !== '' && kNotShared.indexOf(itemName) < 0 &&
        kArrangementItems.indexOf(itemName) < 0;
    });
    kept.push(items);
    history.replaceState(history.state, '',
                         window.location.pathname + '?' + kept.join('&') + window.location.hash);
    console.log('fieldlab: arrangement ' + name + ', ' + window.location.href);
    return name;
  }

  // The arrangement a recording begins on, downloaded (the address left as it
  // is); the file's name is returned.
  function saveStartArrangement(bytes) {
    var name = offeredName('fieldlab-', '.txt');
    offer(new Blob([bytes], { type: 'text/plain' }), name);
    return name;
  }

  // F12 while the session is recorded: the screen (its bytes red, green, blue,
  // alpha) downloaded as a PNG file, whose name is returned.
  function savePicture(rgba, width, height) {
    var name = offeredName('fieldlab-', '.png');
    var shot = document.createElement('canvas');
    shot.width = width;
    shot.height = height;
    shot.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width,
                                                     height), 0, 0);
    shot.toBlob(function (blob) {
      if (blob) offer(blob, name);
    }, 'image/png');
    console.log('fieldlab: screenshot ' + name);
    return name;
  }

  // --- Sleeping until a time has passed or input came --------------------------

  var wakeSleeper = null;
  var channel = new MessageChannel();
  var yielded = null;
  channel.port1.onmessage = function () {
    var resume = yielded;
    yielded = null;
    if (resume) resume();
  };

  // The program lays the picture out again on a resize. A new device pixel
  // ratio (the page dragged to another monitor) may come without one: it is
  // looked for at each sleep and turn, and given to the program as a resize,
  // once the program sleeps or yields.
  var density = window.devicePixelRatio;
  function noticeDensity() {
    if (window.devicePixelRatio === density) return;
    density = window.devicePixelRatio;
    setTimeout(function () {
      window.dispatchEvent(new Event('resize'));
    }, 0);
  }

  function sleep(milliseconds) {
    noticeDensity();
    var started = performance.now();
    return new Promise(function (resolve) {
      var timer = 0;
      function done() {
        clearTimeout(timer);
        wakeSleeper = null;
        stats.rests += 1;
        stats.restMs += performance.now() - started;
        resolve();
      }
      timer = setTimeout(done, milliseconds);
      wakeSleeper = done;
    });
  }

  // A turn for the browser without a timer's minimum delay.
  function yieldNow() {
    noticeDensity();
    stats.yields += 1;
    return new Promise(function (resolve) {
      yielded = resolve;
      channel.port2.postMessage(0);
    });
  }

  function wake() {
    // Called from within the program's event handler: the sleep ends once that
    // handler has returned (a promise's continuation runs after it).
    if (wakeSleeper) wakeSleeper();
  }

  // --- The picture --------------------------------------------------------------

  // The part of the page the picture may take, in CSS pixels: all of it but
  // what the on-screen keys take (touch.js).
  function pictureArea() {
    var area = window.FieldLabTouch ? FieldLabTouch.pictureArea()
      : { left: 0, top: 0, width: window.innerWidth, height: window.innerHeight };
    if (!settings.lesson) return area;
    var left = lessonArea(area);
    // The caption line may take the margin the page's buttons were to have.
    return window.FieldLabTouch ? FieldLabTouch.captionLeaves(left, left !== area) : left;
  }

  // A lesson's caption line goes where the window puts its captions: below the
  // picture, or in the margin left of it, where a line there holds a dozen
  // letters and the caption's words, and otherwise in a band over the bottom
  // of the drawing area (placed with the picture, placeBand). Below, the picture may give up
  // a quarter of its height to it, as a phone held upright needs for a long
  // caption. Its lines are at least a 25th of the page's height. Always inside
  // the area the on-screen keys leave.
  var kFewestLetters = 12; // a margin narrower than this many letters is none
  var kLineHeight = 1.3; // of the caption's font size, as index.html sets it
  function lessonArea(area) {
    var bar = captionBar, s = bar.style;
    bar.dataset.place = '';
    s.maxHeight = '';
    if (getComputedStyle(bar).display === 'none') return area;
    var font = Math.max(18, window.innerHeight / 25 / kLineHeight);
    s.fontSize = font + 'px';
    // The picture as the program will fit it: the largest 4:3 in the area.
    var pw = Math.min(area.width, (area.height * 4) / 3);
    var ph = (pw * 3) / 4;
    s.left = area.left + 'px';
    s.width = area.width + 'px';
    var h = bar.offsetHeight;
    if (h <= area.height - ph * 0.75) {
      bar.dataset.place = 'bottom';
      s.top = area.top + area.height - h + 'px';
      return { left: area.left, top: area.top, width: area.width, height: area.height - h };
    }
    var side = area.width - pw;
    if (side >= kFewestLetters * font * 0.6) {
      s.width = side + 'px';
      h = bar.offsetHeight;
      // A word running out of the margin: too narrow for this caption.
      if (h <= area.height && bar.scrollWidth <= bar.clientWidth + 1) {
        bar.dataset.place = 'left';
        s.top = Math.max(area.top, area.top + (area.height + ph) / 2 - h) + 'px';
        return { left: area.left + side, top: area.top, width: area.width - side, height: area.height };
      }
    }
    bar.dataset.place = 'band';
    s.width = area.width + 'px';
    return area;
  }

  // Over the bottom of the drawing area (the picture less the side panel's 101
  // of the screen's columns), at most half the picture high; the end of a long
  // caption is the part kept in sight. In CSS pixels.
  function placeBand(left, top, width, height) {
    var bar = captionBar, s = bar.style;
    if (bar.dataset.place !== 'band') return;
    var columns = framebuffer.width || 640;
    s.left = left + 'px';
    s.width = (width * (columns - 101)) / columns + 'px';
    s.maxHeight = height / 2 + 'px';
    s.top = top + height - bar.offsetHeight + 'px';
    bar.scrollTop = bar.scrollHeight;
  }

  // --- A lesson's caption and its stop control -----------------------------------

  var captionBar = document.getElementById('lesson');
  var captionText = document.getElementById('caption');
  var stopButton = document.getElementById('stop-lesson');
  var stopAsked = false;

  // A new caption may take more or less room: the picture is laid out again.
  function caption(text) {
    // Said again, it is no news for the live region.
    if (captionText.textContent === text && text !== '') return;
    captionText.textContent = text;
    captionBar.classList.toggle('empty', text === '');
    window.dispatchEvent(new Event('resize'));
  }

  // A lesson stopped by the user leaves no caption, nor its empty line; one
  // played to its end keeps its last caption.
  function lessonEnded(byUser) {
    document.body.dataset.lesson = byUser ? 'stopped' : 'ended';
    canvas.focus();
    window.dispatchEvent(new Event('resize'));
  }

  // The program looks at this while the lesson plays.
  function lessonStopAsked() {
    var asked = stopAsked;
    stopAsked = false;
    return asked;
  }

  // The steering buttons: their data-steer is the program's number for what they
  // do (1 pause or go on, 2 the next step, 3 the step before, 4 the start), as
  // Space, PgDn, PgUp and Home do.
  var steerAsked = 0;
  function lessonSteerAsked() {
    var asked = steerAsked;
    steerAsked = 0;
    return asked;
  }
  Array.prototype.forEach.call(document.querySelectorAll('#lesson .steer'), function (button) {
    button.addEventListener('click', function () {
      if (document.body.dataset.lesson !== 'playing') return;
      steerAsked = Number(button.dataset.steer);
      canvas.focus();
      wake();
    });
  });

  stopButton.addEventListener('click', function () {
    if (document.body.dataset.lesson !== 'playing') return;
    stopAsked = true;
    canvas.focus(); // the keys are the program's again, not the button's
    wake();
  });

  // The picture's place and size in device pixels (the program's layout), and
  // the whole factors its columns and rows are repeated by before the linear
  // scaling to that size. The canvas covers the page, a canvas pixel for each
  // device pixel, with the black bars drawn in it: a canvas that does not begin
  // on a whole CSS pixel is resampled by the browser at fractional device pixel
  // ratios, blurring it.
  function place(x, y, width, height, across, down, density) {
    var w = Math.max(1, Math.ceil(window.innerWidth * density));
    var h = Math.max(1, Math.ceil(window.innerHeight * density));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    canvas.style.width = w / density + 'px';
    canvas.style.height = h / density + 'px';
    picture = { x: x, y: y, width: width, height: height, across: across, down: down };
    render(); // a new size clears the canvas: the last picture again, at once
    if (settings.lesson) placeBand(x / density, y / density, width / density, height / density);
    if (window.FieldLabTouch) {
      FieldLabTouch.pictureAt(x / density, y / density, width / density, height / density);
    }
  }

  function render() {
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    var p = picture;
    if (!shown || p.width <= 0 || p.height <= 0) return;
    var w = p.across * framebuffer.width;
    var h = p.down * framebuffer.height;
    if (w === p.width && h === p.height) {
      context.imageSmoothingEnabled = false;
      context.drawImage(framebuffer, p.x, p.y, w, h);
      renderInstruments();
      return;
    }
    if (repeated.width !== w || repeated.height !== h) {
      repeated.width = w;
      repeated.height = h;
    }
    repeatedContext.imageSmoothingEnabled = false;
    repeatedContext.drawImage(framebuffer, 0, 0, w, h);
    // Bilinear: only the pixels over an edge between the repeated blocks blend.
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    context.drawImage(repeated, p.x, p.y, p.width, p.height);
    renderInstruments();
  }

  function present(rgba, width, height) {
    shown = width > 0 && height > 0;
    if (shown) {
      if (framebuffer.width !== width || framebuffer.height !== height) {
        framebuffer.width = width;
        framebuffer.height = height;
      }
      var pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4);
      framebufferContext.putImageData(new ImageData(pixels, width, height), 0, 0);
    }
    render();
    stats.presents += 1;
    stats.lastPresentMs = performance.now();
    if (stats.firstPresentMs < 0) stats.firstPresentMs = stats.lastPresentMs;
  }

  // --- The instruments over the picture ---------------------------------------------

  var instrumentsImage = document.createElement('canvas');
  var instrumentsContext = instrumentsImage.getContext('2d');
  var instrumentsDrawn = false; // instrumentsImage holds the instruments
  var instrumentsRegion = document.getElementById('instruments');

  // One canvas pixel to a device pixel over the picture: as crisp as the
  // host drew them. Drawn for another size of the picture, they wait for the
  // host to draw them again.
  function renderInstruments() {
    var p = picture;
    if (!instrumentsDrawn || instrumentsImage.width !== p.width ||
        instrumentsImage.height !== p.height) {
      return;
    }
    context.imageSmoothingEnabled = false;
    context.drawImage(instrumentsImage, p.x, p.y);
  }

  // The probes' values in the live region, each in a span of its own (a line
  // where the page shows them beside the picture); the region's text is the
  // host's lines joined.
  function showInstrumentsText(said) {
    instrumentsRegion.textContent = '';
    said.split(/(?<=  |\. )/).forEach(function (part) {
      if (part === '') return;
      var span = document.createElement('span');
      span.textContent = part;
      instrumentsRegion.appendChild(span);
    });
  }

  // The host's instruments: the RGBA image (null: none drawn), the probes'
  // values, one a line, and which instruments are on.
  function instruments(rgba, width, height, text, vectors, probes) {
    instrumentsDrawn = rgba !== null;
    if (instrumentsDrawn) {
      instrumentsImage.width = width;
      instrumentsImage.height = height;
      var pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4);
      instrumentsContext.putImageData(new ImageData(pixels, width, height), 0, 0);
    }
    var said = text.split('\n').join('. ');
    if (instrumentsRegion.textContent !== said) showInstrumentsText(said);
    instrumentsRegion.dataset.vectors = vectors ? 'on' : 'off';
    instrumentsRegion.dataset.probes = probes ? 'on' : 'off';
    if (window.FieldLabTouch) FieldLabTouch.instrumentsShown(vectors, probes);
    render();
  }

  // Over the black bars, the browser's pointer; over the picture, the program's own.
  canvas.addEventListener('mousemove', function (e) {
    var x = e.clientX * window.devicePixelRatio;
    var y = e.clientY * window.devicePixelRatio;
    var p = picture;
    var over = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
    var cursor = over || !shown ? 'none' : 'default';
    if (canvas.style.cursor !== cursor) canvas.style.cursor = cursor;
  });

  // --- Recording a lesson ("Gravar") ---------------------------------------------
  //
  // The program records (src/host/web_host.cpp) and hands each line over as it
  // comes; the page keeps them, in this tab's storage too, which a reload
  // keeps, and offers the lesson as a file when the
  // recording stops (the button again, or the program's end).

  // The page's own controls, made here after the on-screen keys' (so that Tab
  // comes to them after those), each a sign and a word; touch.js places them
  // in a margin beside the picture, with only the sign where the margin is
  // too narrow for the word.
  function marginControl(tag, id, sign, word, title) {
    var control = document.createElement(tag);
    control.id = id;
    control.className = 'margin-button';
    if (tag === 'button') control.type = 'button';
    control.title = title;
    control.setAttribute('aria-label', word);
    var mark = document.createElement('span');
    mark.className = 'sign';
    mark.setAttribute('aria-hidden', 'true');
    mark.textContent = sign;
    var text = document.createElement('span');
    text.className = 'word';
    text.textContent = word;
    control.appendChild(mark);
    control.appendChild(text);
    document.body.appendChild(control);
    return control;
  }

  var recordButton = marginControl('button', 'record', '●', 'Gravar', 'Gravar a sessão como lição');
  recordButton.setAttribute('aria-pressed', 'false');
  var kKeptRecording = 'fieldlab-recording';
  var recordAsked = false;
  var recordedLines = null; // while the session is recorded

  function recordingAsked() {
    var asked = recordAsked;
    recordAsked = false;
    return asked;
  }

  function keptRecording() {
    try {
      return window.sessionStorage.getItem(kKeptRecording);
    } catch (e) {
      return null; // no storage allowed: the lines are in memory all the same
    }
  }

  function keepRecording(text) {
    try {
      if (text === null) window.sessionStorage.removeItem(kKeptRecording);
      else window.sessionStorage.setItem(kKeptRecording, text);
    } catch (e) {
      // full or refused: the lines are in memory all the same
    }
  }

  function offerLesson(text) {
    var name = offeredName('licao-', '.txt');
    offer(new Blob([text], { type: 'text/plain' }), name);
    keepRecording(null);
    console.log('fieldlab: lesson recorded, ' + name);
  }

  function recording(on) {
    if (on) {
      recordedLines = [];
      document.body.dataset.recording = 'on';
    } else {
      if (recordedLines) offerLesson(recordedLines.join('\n') + '\n');
      recordedLines = null;
      delete document.body.dataset.recording;
    }
    recordButton.setAttribute('aria-pressed', on ? 'true' : 'false');
    recordButton.title = on ? 'Parar e descarregar a lição gravada' : 'Gravar a sessão como lição';
  }

  function recordedLine(line) {
    if (!recordedLines) return;
    recordedLines.push(line);
    keepRecording(recordedLines.join('\n') + '\n');
  }

  // The button keeps the focus where it was (the canvas), as the on-screen keys do.
  recordButton.addEventListener('mousedown', function (e) {
    e.preventDefault();
  });
  recordButton.addEventListener('click', function () {
    if (document.body.dataset.state !== 'running') return;
    recordAsked = true;
    canvas.focus();
    wake();
  });

  // A recording the page was closed or reloaded in the middle of: offered
  // once the program runs again.
  function offerKeptRecording() {
    var kept = keptRecording();
    if (kept) offerLesson(kept);
  }

  // --- The lessons' index ("Lições") ------------------------------------------------

  // The page of one file has no index beside it: the link shows a list of the
  // lessons it holds, each titled by its first line, as the index is.
  var lessonsLink = marginControl('a', 'lessons-link', '☰', 'Lições', 'Escolher uma lição');
  lessonsLink.href = 'lessons/index.html';
  lessonsLink.addEventListener('click', function (e) {
    var kept = window.FieldLabKeptFiles;
    if (!kept) return;
    e.preventDefault();
    var list = document.getElementById('lessons-list');
    if (list) {
      list.remove();
      return;
    }
    list = document.createElement('nav');
    list.id = 'lessons-list';
    list.setAttribute('aria-label', 'Lições');
    Object.keys(kept).sort().forEach(function (name) {
      if (!/^lessons\/[^/]+\.txt$/.test(name)) return;
      var first = new TextDecoder().decode(decodeBase64(kept[name])).split(/\r\n|\r|\n/)[0];
      var item = document.createElement('a');
      item.href = '?script=' + name;
      item.textContent = first.replace(/^#\s*/, '').trim() || name;
      list.appendChild(item);
    });
    document.body.appendChild(list);
    if (list.firstChild) list.firstChild.focus();
  });

  // --- The readouts in words --------------------------------------------------------

  var readoutsRegion = document.getElementById('readouts');
  var readoutsText = '';
  var readoutsTimer = 0;
  var kReadoutsEveryMs = 300; // a pointer's moves would each be a new announcement

  function readouts(text) {
    readoutsText = text;
    if (readoutsTimer) return;
    readoutsTimer = setTimeout(function () {
      readoutsTimer = 0;
      if (readoutsRegion.textContent !== readoutsText) readoutsRegion.textContent = readoutsText;
    }, kReadoutsEveryMs);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function () {});
    }
  }

  // --- The speaker: a square wave that sweeps or holds a tone -------------------
  //
  // A running audio context costs the browser CPU even while it is silent: the
  // context is suspended once the last sound has faded, and resumed for the
  // next. Resuming takes a moment, and a suspended context's clock stands
  // still, so what comes meanwhile waits and is scheduled on the context's
  // clock once it runs again.

  var sound = null; // set up on the first key or click: browsers start sound only then
  var soundWanted = false;
  var level = 0.12;
  var ramp = 0.001;
  var kQueuedSweeps = 8;
  // After the last sound: a run of chirps (a button, then the next) resumes once.
  var kSuspendAfterMs = 500;

  function startSound() {
    if (!soundWanted) return;
    if (sound) {
      // A browser may hold a resume back until the user acts.
      if (sound.waiting.length > 0) sound.context.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      var audio = new Context();
      var oscillator = audio.createOscillator();
      var gain = audio.createGain();
      oscillator.type = 'square';
      gain.gain.value = 0;
      oscillator.connect(gain);
      gain.connect(audio.destination);
      oscillator.start();
      sound = {
        context: audio,
        frequency: oscillator.frequency,
        gain: gain.gain,
        queueEnd: 0, // the end of the last sweep queued, on the context's clock
        quietFrom: 0, // nothing sounds from then on, unless a tone is on
        toneOn: false,
        waiting: [], // what plays once the context runs
        changing: false, // a resume or suspend under way
        idleTimer: 0,
      };
    } catch (e) {
      soundWanted = false;
    }
  }
  // A touch lets the page sound only when the finger lifts (touchend, a touch's
  // pointerup): a context made at touchstart may wait suspended until then.
  var soundStarters = ['keydown', 'mousedown', 'pointerdown', 'touchstart', 'pointerup', 'touchend'];
  soundStarters.forEach(function (type) {
    window.addEventListener(type, startSound, true);
  });

  function openSound(programLevel, programRamp) {
    soundWanted = true;
    level = programLevel;
    ramp = programRamp;
  }

  // Runs play, which schedules on the context's clock, once the context runs.
  function whenRunning(play) {
    if (!sound) return;
    clearTimeout(sound.idleTimer);
    if (sound.context.state === 'running' && !sound.changing) {
      play();
      suspendWhenSilent();
      return;
    }
    // Bounded, for a browser that keeps the context from running.
    if (sound.waiting.length >= 4 * kQueuedSweeps) sound.waiting.shift();
    sound.waiting.push(play);
    if (!sound.changing) changeState(true);
  }

  function changeState(run) {
    sound.changing = true;
    function done() {
      sound.changing = false;
      var running = sound.context.state === 'running';
      if (!run && sound.waiting.length > 0) {
        changeState(true); // a sound came while the context was being suspended
      } else if (running) {
        var plays = sound.waiting;
        sound.waiting = [];
        plays.forEach(function (play) {
          play();
        });
        suspendWhenSilent();
      } else if (run) {
        sound.waiting = []; // the context cannot run (closed): nothing will sound
      }
    }
    (run ? sound.context.resume() : sound.context.suspend()).then(done, done);
  }

  function suspendWhenSilent() {
    clearTimeout(sound.idleTimer);
    if (sound.toneOn) return;
    // The fade after the last sound takes a few of the ramp's time constants.
    var left = sound.quietFrom + 3 * ramp - sound.context.currentTime;
    sound.idleTimer = setTimeout(function () {
      if (sound.changing || sound.toneOn || sound.context.state !== 'running') return;
      if (sound.context.currentTime < sound.quietFrom) suspendWhenSilent();
      else changeState(false);
    }, Math.max(0, left) * 1000 + kSuspendAfterMs);
  }

  function sweep(from, to, seconds) {
    whenRunning(function () {
      var now = sound.context.currentTime;
      var start = Math.max(now, sound.queueEnd);
      if (start - now > kQueuedSweeps * seconds) return; // as many as a speaker queues
      var end = start + seconds;
      sound.frequency.cancelScheduledValues(start);
      sound.gain.cancelScheduledValues(start);
      sound.frequency.setValueAtTime(from, start);
      sound.frequency.linearRampToValueAtTime(to, end);
      sound.gain.setTargetAtTime(level, start, ramp / 3);
      sound.gain.setTargetAtTime(0, end, ramp / 3); // fades on the last frequency
      sound.queueEnd = sound.quietFrom = end;
      stats.sweeps += 1;
    });
  }

  function steady(hertz) {
    if (!sound) return;
    // Silence on a suspended context is there already.
    if (hertz === 0 && !sound.toneOn && sound.waiting.length === 0 && !sound.changing &&
        sound.context.state !== 'running') {
      return;
    }
    whenRunning(function () {
      var start = Math.max(sound.context.currentTime, sound.queueEnd);
      sound.frequency.cancelScheduledValues(start);
      sound.gain.cancelScheduledValues(start);
      if (hertz > 0) sound.frequency.setValueAtTime(hertz, start);
      sound.gain.setTargetAtTime(hertz > 0 ? level : 0, start, ramp / 3);
      sound.toneOn = hertz > 0;
      sound.quietFrom = start;
      stats.tones += 1;
    });
  }

  // "off" (muted, or no Web Audio), "waiting" (for the first key or click), or the context's state.
  function soundState() {
    if (!soundWanted) return 'off';
    return sound ? sound.context.state : 'waiting';
  }

  // --- The program's life --------------------------------------------------------

  function running() {
    document.body.dataset.state = 'running';
    canvas.focus();
    offerKeptRecording();
    // Once the page works, so that keeping the site does not slow its start.
    var http = window.location.protocol === 'http:' || window.location.protocol === 'https:';
    if (http && 'serviceWorker' in navigator) {
      // The update asked at once: a new build is kept at this visit, shown at the next.
      navigator.serviceWorker.register('sw.js').then(function (registration) {
        return registration.update();
      }).catch(function (e) {
        console.log('fieldlab: no service worker: ' + e.message);
      });
    }
  }

  // --- Downloading the program ------------------------------------------------------

  // A download that brings nothing for this long has failed; a script (a few
  // KB, with no progress to watch) that has not come by the other has.
  var kStalledMs = 8000;
  var kScriptStalledMs = 10000;

  function downloadFailed(file, why) {
    if (document.body.dataset.state !== 'loading') return;
    console.error('fieldlab: ' + file + ': ' + why);
    window.fieldlabFailed(file);
  }

  function notStarted(e) {
    console.error('fieldlab: ' + e.message);
    show('O FieldLab não arrancou neste navegador (os pormenores estão na consola do navegador).');
  }

  // Emscripten's hook for making the WebAssembly instance: from the page of
  // one file, or fetched with a watch on its progress.
  function instantiateWasm(imports, receive) {
    var inline = document.getElementById('fieldlab-wasm');
    if (inline) {
      WebAssembly.instantiate(decodeBase64(inline.textContent.trim()), imports)
        .then(function (result) {
          receive(result.instance, result.module);
        })
        .catch(function (e) {
          notStarted(e);
        });
      return {};
    }
    var controller = new AbortController();
    var stall = 0;
    function watch() {
      clearTimeout(stall);
      stall = setTimeout(function () {
        controller.abort();
      }, kStalledMs);
    }
    watch();
    fetch('fieldlab.wasm', { credentials: 'same-origin', signal: controller.signal })
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        var watched = response.body.pipeThrough(new TransformStream({
          transform: function (chunk, out) {
            watch();
            out.enqueue(chunk);
          },
          flush: function () {
            clearTimeout(stall); // all came; compiling may take a while yet
          },
        }));
        return WebAssembly.instantiateStreaming(
          new Response(watched, { headers: { 'Content-Type': 'application/wasm' } }), imports);
      })
      .then(function (result) {
        clearTimeout(stall);
        receive(result.instance, result.module);
      })
      .catch(function (e) {
        clearTimeout(stall);
        if (e instanceof WebAssembly.CompileError || e instanceof WebAssembly.LinkError) {
          notStarted(e);
          return;
        }
        downloadFailed('fieldlab.wasm', e.name === 'AbortError' ? 'nothing came for ' +
                       kStalledMs / 1000 + ' s' : e.message);
      });
    return {};
  }

  function ended(status) {
    if (document.body.dataset.state === 'ended') return;
    document.body.dataset.state = 'ended';
    document.body.dataset.exitStatus = String(status);
    if (sound) {
      sound.waiting = [];
      sound.gain.setTargetAtTime(0, sound.context.currentTime, ramp / 3);
      sound.toneOn = false;
      sound.quietFrom = sound.context.currentTime;
      if (sound.context.state === 'running' && !sound.changing) suspendWhenSilent();
    }
    if (status === 0) show('O FieldLab terminou. Para recomeçar, recarregue a página.');
    else if (errors.length === 0) show('O FieldLab terminou com o estado ' + status + '.');
  }

  canvas.addEventListener('contextmenu', function (e) {
    e.preventDefault();
  });
  canvas.addEventListener('mousedown', function () {
    canvas.focus();
  });

  var settings = argumentsFromAddress(window.location.search);
  var errors = [];
  var usageFollows = false;
  function printError(text) {
    // A lesson's notes (stopped by the user, a line passed over) are news, not faults.
    if (/script stopped by the user|line passed over/.test(text)) {
      console.info(text);
      return;
    }
    console.error(text);
    // The program's one complaint (a wrong arrangement) without the usage
    // that may follow it: the console has that.
    if (/^usage:/.test(text)) usageFollows = true;
    if (document.body.dataset.state === 'loading' && !usageFollows) {
      errors.push(text);
      show(errors.join('\n'));
    }
  }

  if (typeof WebAssembly !== 'object') {
    show('Este navegador não consegue correr o FieldLab (falta-lhe WebAssembly).');
  } else if (settings.problems.length > 0) {
    show('Definições erradas no endereço da página:\n' + settings.problems.join('\n'));
    document.body.dataset.state = 'ended';
    document.body.dataset.exitStatus = '2';
  } else {
    if (settings.items) {
      // The program reads the items from the query; it passes over the page's settings.
      var query = new TextEncoder().encode(window.location.search.replace(/^\?/, ''));
      arrangement = { file: false, name: 'address', bytes: query };
    }
    window.Module = {
      arguments: settings.args,
      print: function (text) {
        console.log(text);
      },
      printErr: printError,
      instantiateWasm: instantiateWasm,
      // The program ended before its host started (a bad setting).
      onExit: function (status) {
        ended(status);
      },
      onAbort: function (what) {
        if (document.body.dataset.state === 'failed') return; // said already
        console.error('fieldlab: ' + what);
        show('O FieldLab parou com um erro (os pormenores estão na consola do navegador).');
        document.body.dataset.state = 'ended';
        document.body.dataset.exitStatus = 'abort';
      },
    };
    var startProgram = function () {
      var script = document.createElement('script');
      var inline = document.getElementById('fieldlab-js');
      if (inline) {
        script.textContent = inline.textContent;
      } else {
        script.src = 'fieldlab.js';
        script.onerror = function () {
          downloadFailed('fieldlab.js', 'the script could not be fetched');
        };
        // No progress shows for a script: one that has not come by then has stalled.
        var scriptStall = setTimeout(function () {
          downloadFailed('fieldlab.js', 'nothing came for ' + kScriptStalledMs / 1000 + ' s');
        }, kScriptStalledMs);
        script.onload = function () {
          clearTimeout(scriptStall);
        };
      }
      document.body.appendChild(script);
    };
    // The files the address names, each fetched before the program starts.
    var address = new URLSearchParams(window.location.search);
    var fetching = 1;
    var fetched = function () {
      if (--fetching === 0) startProgram();
    };
    if (settings.open) {
      fetching += 1;
      fetchFile(settings.open, address.get('open'), kLargestArrangement, function (bytes) {
        arrangement = { file: true, name: address.get('open'), bytes: bytes };
        fetched();
      });
    }
    if (settings.lesson) {
      fetching += 1;
      document.body.dataset.lesson = 'playing';
      fetchFile(settings.lesson, address.get('script'), kLargestLesson, function (bytes) {
        lesson = bytes;
        // The arrangements its open lines name, files of this site beside the
        // lesson, fetched before it starts as ?open= is.
        new TextDecoder().decode(bytes).split(/\r\n|\r|\n/).forEach(function (line) {
          var m = /^[ \t\f\v]*open[ \t\f\v]+(.*\S)[ \t\f\v]*$/.exec(line);
          if (!m || lessonFiles[m[1]] !== undefined) return;
          var url = sameSiteUrl(new URL(m[1], settings.lesson.href).href);
          if (!url) {
            show('Não foi possível abrir ' + m[1] + ': não é um ficheiro deste sítio');
            document.body.dataset.state = 'ended';
            document.body.dataset.exitStatus = '2';
            return;
          }
          lessonFiles[m[1]] = null;
          fetching += 1;
          fetchFile(url, m[1], kLargestArrangement, function (file) {
            lessonFiles[m[1]] = file;
            fetched();
          });
        });
        fetched();
      });
    }
    fetched();
  }

  return {
    stats: stats,
    framebuffer: framebuffer,
    // Where the picture is in the canvas, in device pixels.
    picture: function () {
      return { x: picture.x, y: picture.y, width: picture.width, height: picture.height };
    },
    pictureArea: pictureArea,
    place: place,
    present: present,
    sleep: sleep,
    yieldNow: yieldNow,
    wake: wake,
    toggleFullscreen: toggleFullscreen,
    openSound: openSound,
    sweep: sweep,
    steady: steady,
    soundState: soundState,
    running: running,
    ended: ended,
    argumentsFromAddress: argumentsFromAddress,
    lessonFile: function (name) {
      return lessonFiles[name] || null;
    },
    arrangement: function () {
      return arrangement;
    },
    saveArrangement: saveArrangement,
    savePicture: savePicture,
    saveStartArrangement: saveStartArrangement,
    recordingAsked: recordingAsked,
    recording: recording,
    recordedLine: recordedLine,
    lesson: function () {
      return lesson;
    },
    caption: caption,
    readouts: readouts,
    instruments: instruments,
    lessonSteerAsked: lessonSteerAsked,
    lessonEnded: lessonEnded,
    lessonStopAsked: lessonStopAsked,
  };
})();
