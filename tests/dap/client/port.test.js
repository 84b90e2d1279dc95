// qv64 --dap-port: the same sessions over a TCP connection on 127.0.0.1, one
// client a process, and guest code that would never end stopped by the run
// limits with exit code 124.
'use strict';
const assert = require('node:assert/strict');
const cp = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const qv64 = process.env.QV64_BINARY;
const library = process.env.QV64_LIBRARY;
const hello = path.join(library, 'hello.obj');

// Without a display unless the test gives one: --dap-port alone would open the desktop.
function environment(extra) {
  const env = { ...process.env, ...extra };
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM']) if (!(name in extra)) delete env[name];
  return env;
}

// qv64 with args; run.ended resolves once it has ended, with its status.
function spawned(args, env = {}) {
  const child = cp.spawn(qv64, args, { stdio: ['ignore', 'pipe', 'pipe'], env: environment(env) });
  const run = { child, stderr: '', stdout: '' };
  child.stderr.on('data', (d) => { run.stderr += d; });
  child.stdout.on('data', (d) => { run.stdout += d; });
  run.ended = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  return run;
}

// The port qv64 names on standard error once it listens.
async function listening(run) {
  for (;;) {
    const m = /listening on 127\.0\.0\.1:(\d+)\n/.exec(run.stderr);
    if (m) return Number(m[1]);
    const more = new Promise((resolve) => run.child.stderr.once('data', resolve));
    const gone = run.ended.then((e) => { throw new Error(`qv64 ended (${e.code}) before listening:\n${run.stderr}`); });
    await Promise.race([more, gone]);
  }
}

// qv64 --dap-port 0 with extra arguments, and a client connected to it.
async function served(extra = [], env = {}) {
  const run = spawned(['--dap-port', '0', ...extra], env);
  run.port = await listening(run);
  const dc = new DebugClient('unused', 'unused', 'qv64');
  dc.defaultTimeout = 20000;
  await dc.start(run.port);
  run.dc = dc;
  return run;
}

// An event, or a failure after 20 s: over a port the client itself waits forever.
function nextEvent(dc, type) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`no ${type} event within 20 s`)), 20000);
  });
  return Promise.race([dc.waitForEvent(type), late]).finally(() => clearTimeout(timer));
}

async function finish(run) {
  if (run.child.exitCode === null && run.child.signalCode === null) run.child.kill('SIGKILL');
  await run.ended;
}

async function launched(dc) {
  await dc.initializeRequest();
  await dc.launchRequest({ program: hello, stopOnEntry: true, library });
  const entry = nextEvent(dc, 'stopped');
  await dc.configurationDoneRequest();
  assert.equal((await entry).body.reason, 'entry');
}

function connects(port) {
  return new Promise((resolve) => {
    const s = net.createConnection(port, '127.0.0.1');
    s.once('connect', () => { s.destroy(); resolve(true); });
    s.once('error', () => resolve(false));
  });
}

test('a session over the port, one client, and the process ends with it', async () => {
  const run = await served();
  try {
    const dc = run.dc;
    const stdout = [];
    dc.on('output', (e) => { if (e.body.category === 'stdout') stdout.push(e.body.output); });
    await launched(dc);
    // The port served its one client: nobody else gets in.
    assert.equal(await connects(run.port), false);
    const stopped = nextEvent(dc, 'stopped');
    await dc.nextRequest({ threadId: 1 });
    assert.equal((await stopped).body.reason, 'step');
    const frames = await dc.stackTraceRequest({ threadId: 1 });
    assert.equal(frames.body.stackFrames[0].instructionPointerReference, '0x1005');
    const memory = await dc.customRequest('readMemory', { memoryReference: '0x1080', count: 5 });
    assert.equal(Buffer.from(memory.body.data, 'base64').toString('latin1'), 'Hello');
    const exited = nextEvent(dc, 'exited');
    await dc.continueRequest({ threadId: 1 });
    assert.equal((await exited).body.exitCode, 0);
    assert.equal(stdout.join(''), 'Hello, world!\n');
    await dc.disconnectRequest();
    assert.deepEqual(await run.ended, { code: 0, signal: null });
    // Standard output carries nothing of the protocol when a port does.
    assert.doesNotMatch(run.stdout, /Content-Length/);
  } finally {
    await finish(run);
  }
});

test('a client that goes away without disconnect ends the process too', async () => {
  const run = await served();
  try {
    await launched(run.dc);
    run.dc.stopAdapter();  // closes the connection, no request
    assert.deepEqual(await run.ended, { code: 0, signal: null });
  } finally {
    await finish(run);
  }
});

test('guest code that never ends is stopped by each limit', async () => {
  // BRA to itself, loaded as raw bytes at $1000.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'qv64-dap-port-'));
  const loop = path.join(folder, 'loop.bin');
  fs.writeFileSync(loop, Buffer.from([0x06, 0x00, 0xfd]));
  const cases = [
    { args: ['--max-instructions', '200000'], message: /ran past --max-instructions 200000 and was stopped/ },
    { args: ['--timeout=0.5'], message: /ran past --timeout 0\.5 seconds and was stopped/ },
    // The time runs out while the program is stopped: the next step is its last.
    { args: ['--timeout', '0.2'], message: /ran past --timeout 0\.2 seconds/, step: true },
  ];
  try {
    for (const c of cases) {
      const run = await served(c.args);
      try {
        const dc = run.dc;
        const said = [];
        dc.on('output', (e) => { if (e.body.category === 'stderr') said.push(e.body.output); });
        const exited = nextEvent(dc, 'exited');
        const terminated = nextEvent(dc, 'terminated');
        await dc.initializeRequest();
        await dc.launchRequest({ program: loop, stopOnEntry: Boolean(c.step), library });
        await dc.configurationDoneRequest();
        if (c.step) {
          await new Promise((resolve) => setTimeout(resolve, 1000));
          await dc.nextRequest({ threadId: 1 });
        }
        assert.equal((await exited).body.exitCode, 124, c.args.join(' '));
        await terminated;
        assert.match(said.join(''), c.message);
        // It stays stopped; the machine can still be looked at.
        await assert.rejects(dc.continueRequest({ threadId: 1 }), /ended/);
        const frames = await dc.stackTraceRequest({ threadId: 1 });
        assert.equal(frames.body.stackFrames[0].instructionPointerReference, '0x1000');
        await dc.disconnectRequest();
        const ended = await run.ended;
        assert.equal(ended.code, 124, c.args.join(' '));
        assert.match(run.stderr, c.message);
      } finally {
        await finish(run);
      }
    }
  } finally {
    fs.rmSync(folder, { recursive: true });
  }
});

test('a program inside its limits ends as usual', async () => {
  const run = await served(['--timeout', '60', '--max-instructions', '1000000']);
  try {
    const dc = run.dc;
    await dc.initializeRequest();
    const exited = nextEvent(dc, 'exited');
    await dc.launchRequest({ program: hello, library });
    await dc.configurationDoneRequest();
    assert.equal((await exited).body.exitCode, 0);
    await dc.disconnectRequest();
    assert.equal((await run.ended).code, 0);
    assert.doesNotMatch(run.stderr, /ran past/);
  } finally {
    await finish(run);
  }
});

test('beside the desktop where there is a display, headless with --dap', async () => {
  // Qt's offscreen platform is a display for qv64; the desktop logs on standard output.
  for (const c of [{ args: [], desktop: true }, { args: ['--dap'], desktop: false }]) {
    const run = await served(c.args, { QT_QPA_PLATFORM: 'offscreen' });
    try {
      const dc = run.dc;
      const stdout = [];
      dc.on('output', (e) => { if (e.body.category === 'stdout') stdout.push(e.body.output); });
      await dc.initializeRequest();
      const exited = nextEvent(dc, 'exited');
      await dc.launchRequest({ program: hello, library });
      await dc.configurationDoneRequest();
      assert.equal((await exited).body.exitCode, 0);
      assert.equal(stdout.join(''), 'Hello, world!\n');
      // The monitor window holds what the session printed.
      const dump = await dc.evaluateRequest({ expression: '1080.1084', context: 'repl' });
      assert.match(dump.body.result, /48 65 6C 6C 6F/);
      await dc.disconnectRequest();
      assert.equal((await run.ended).code, 0);
      const label = c.desktop ? 'beside the desktop' : 'with --dap';
      assert.equal(/applicationDidFinishLaunching/.test(run.stdout), c.desktop, `${label}:\n${run.stdout}`);
      if (c.desktop) assert.match(run.stdout, /t_InitWindow: GraphicWindow #0/);
    } finally {
      await finish(run);
    }
  }
});

test('a port in use and bad port numbers end qv64 with status 2', async () => {
  const taken = net.createServer();
  await new Promise((resolve) => taken.listen(0, '127.0.0.1', resolve));
  const port = taken.address().port;
  try {
    const cases = [
      { args: ['--dap-port', String(port)], message: new RegExp(`cannot listen on 127\\.0\\.0\\.1:${port}: `) },
      { args: ['--dap-port', '65536'], message: /--dap-port needs a port number from 1 to 65535/ },
      { args: ['--dap-port=http'], message: /--dap-port needs a port number/ },
      { args: ['--dap-port', '0', '--batch'], message: /--dap-port cannot be used with --batch/ },
    ];
    for (const c of cases) {
      const run = spawned(c.args);
      const ended = await run.ended;
      assert.equal(ended.code, 2, `${c.args.join(' ')}: ${run.stderr}`);
      assert.match(run.stderr, c.message);
    }
  } finally {
    taken.close();
  }
});
