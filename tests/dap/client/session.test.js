// A debugger session with qv64 --dap, driven by the protocol's own test
// client: the hello sample from its entry to its end, and the refusals.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { started, disconnect, finish } = require('./adapter');

const library = process.env.QV64_LIBRARY;
const hello = path.join(library, 'hello.obj');

// Every output event of a category, joined.
function collect(dc, category) {
  const seen = { text: '' };
  dc.on('output', (e) => {
    if (e.body.category === category) seen.text += e.body.output;
  });
  return seen;
}

async function registers(dc, scopeName) {
  const scopes = await dc.scopesRequest({ frameId: 1 });
  const scope = scopes.body.scopes.find((s) => s.name === scopeName);
  assert.ok(scope, `a scope ${scopeName}`);
  const vars = await dc.variablesRequest({ variablesReference: scope.variablesReference });
  return { ref: scope.variablesReference, values: Object.fromEntries(vars.body.variables.map((v) => [v.name, v.value])) };
}

test('hello from its entry to its end', async () => {
  const dc = await started();
  try {
    const stdout = collect(dc, 'stdout');
    const console = collect(dc, 'console');
    const init = await dc.initializeRequest();
    assert.equal(init.body.supportsReadMemoryRequest, true);
    assert.equal(init.body.supportsDisassembleRequest, true);
    // Nothing is advertised that the adapter does not answer yet.
    assert.equal(init.body.supportsStepBack, undefined);
    assert.equal(init.body.supportsFunctionBreakpoints, undefined);

    const initialized = dc.waitForEvent('initialized');
    await dc.launchRequest({ program: hello, stopOnEntry: true, library });
    await initialized;
    assert.match(console.text, /Read 00001000\.000010FF: hello\.obj/);
    const entry = dc.waitForEvent('stopped');
    await dc.configurationDoneRequest();
    assert.equal((await entry).body.reason, 'entry');

    const threads = await dc.threadsRequest();
    assert.equal(threads.body.threads.length, 1);
    const frames = await dc.stackTraceRequest({ threadId: 1 });
    assert.equal(frames.body.stackFrames[0].instructionPointerReference, '0x1000');
    // No symbol file beside the program: the frame is named by its address.
    assert.equal(frames.body.stackFrames[0].name, '$1000');

    // One instruction: LEA 1080,R1.
    let stopped = dc.waitForEvent('stopped');
    await dc.nextRequest({ threadId: 1 });
    assert.equal((await stopped).body.reason, 'step');
    let r = await registers(dc, 'Registers');
    assert.equal(r.values.R1, '$0000000000001080');
    assert.equal(r.values.PC, '$0000000000001005');
    // MOVE.B (R1)+,R0 takes the "H".
    stopped = dc.waitForEvent('stopped');
    await dc.stepInRequest({ threadId: 1 });
    await stopped;
    r = await registers(dc, 'Registers');
    assert.equal(r.values.R0, '$0000000000000048');
    assert.equal(r.values.R1, '$0000000000001081');
    const flags = await registers(dc, 'Flags');
    assert.equal(flags.values.Z, '0');

    // Registers and memory change through the protocol; the program prints what memory holds.
    const set = await dc.setVariableRequest({ variablesReference: r.ref, name: 'R5', value: '$abc' });
    assert.equal(set.body.value, '$0000000000000ABC');
    const fp = await registers(dc, 'Floating point');
    const fp1 = await dc.setVariableRequest({ variablesReference: fp.ref, name: 'FP1', value: '-2.25' });
    assert.equal(fp1.body.value, '-2.25');
    assert.equal((await registers(dc, 'Floating point')).values.FP1, '-2.25');
    await assert.rejects(dc.setVariableRequest({ variablesReference: r.ref, name: 'R5', value: 'xyz' }));

    const memory = await dc.customRequest('readMemory', { memoryReference: '0x1080', count: 5 });
    assert.equal(Buffer.from(memory.body.data, 'base64').toString('latin1'), 'Hello');
    const written = await dc.customRequest('writeMemory', {
      memoryReference: '0x1081', data: Buffer.from('ELLO').toString('base64'),
    });
    assert.equal(written.body.bytesWritten, 4);

    const listing = await dc.disassembleRequest({ memoryReference: '0x1000', instructionCount: 3 });
    assert.deepEqual(listing.body.instructions.map((i) => i.address), ['0x1000', '0x1005', '0x1008']);
    assert.match(listing.body.instructions[1].instruction, /MOVE\.B/);

    // A monitor line, its output as the answer.
    const dump = await dc.evaluateRequest({ expression: '1080.1084', context: 'repl' });
    assert.match(dump.body.result, /48 45 4C 4C 4F/);
    const sum = await dc.evaluateRequest({ expression: 'FF+1', context: 'repl' });
    assert.equal(sum.body.result, '=100');
    // In a watch, an expression rather than a monitor line.
    assert.equal((await dc.evaluateRequest({ expression: 'R1+1', context: 'watch' })).body.result, '$1082');

    // BEQ (not taken), then into JSR F200, the ROM's output routine.
    for (const step of [() => dc.nextRequest({ threadId: 1 }), () => dc.stepInRequest({ threadId: 1 })]) {
      stopped = dc.waitForEvent('stopped');
      await step();
      await stopped;
    }
    assert.equal((await registers(dc, 'Registers')).values.PC, '$000000000000F200');

    // Continuing from inside the routine still runs to the program's own end.
    const exited = dc.waitForEvent('exited');
    const terminated = dc.waitForEvent('terminated');
    await dc.continueRequest({ threadId: 1 });
    assert.equal((await exited).body.exitCode, 0);
    await terminated;
    // The "H" taken before the change, then the changed letters.
    assert.equal(stdout.text, 'HELLO, world!\n', `console: ${console.text}`);
    assert.match(console.text, /HELLO, world!\n/);
    await assert.rejects(dc.continueRequest({ threadId: 1 }));
    await disconnect(dc);
  } finally {
    await finish(dc);
  }
});

test('requests before a launch and bad program files are refused', async () => {
  const dc = await started();
  try {
    await dc.initializeRequest();
    for (const request of [dc.threadsRequest(), dc.continueRequest({ threadId: 1 }),
      dc.evaluateRequest({ expression: '1000.1001', context: 'repl' })]) {
      await assert.rejects(request, /send launch first/);
    }
    await assert.rejects(dc.launchRequest({}), /program/);
    // A request of the wrong shape is refused, and the adapter goes on.
    await assert.rejects(dc.customRequest('launch', 'hello.obj'), /malformed request/);
    await assert.rejects(dc.launchRequest({ program: path.join(library, 'no such file.obj') }), /no program file/);
    await assert.rejects(dc.launchRequest({ program: library }), /no program file/);
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'qv64-dap-'));
    await assert.rejects(dc.launchRequest({ program: hello, resources: folder }), /ZolROM68/);
    // A file that holds nothing to load starts the machine but loads nothing.
    const empty = path.join(folder, 'empty.obj');
    fs.writeFileSync(empty, '');
    await assert.rejects(dc.launchRequest({ program: empty, library }), /cannot load the program file/);
    await assert.rejects(dc.stackTraceRequest({ threadId: 1 }), /send launch first/);
    // The next launch of a good file goes ahead, once.
    await dc.launchRequest({ program: hello, stopOnEntry: true, library });
    await assert.rejects(dc.launchRequest({ program: hello, library }), /launched already/);
    fs.rmSync(folder, { recursive: true });
    await disconnect(dc);
  } finally {
    await finish(dc);
  }
});

test('a program without a stop runs to its end at configurationDone', async () => {
  const dc = await started();
  try {
    const stdout = collect(dc, 'stdout');
    await dc.initializeRequest();
    const exited = dc.waitForEvent('exited');
    await dc.launchRequest({ program: hello, library });
    await dc.configurationDoneRequest();
    await exited;
    assert.equal(stdout.text, 'Hello, world!\n');
    await disconnect(dc);
  } finally {
    await finish(dc);
  }
});

test('pause stops a program that loops, and it goes on from there', async () => {
  const dc = await started();
  try {
    await dc.initializeRequest();
    await dc.launchRequest({ program: hello, stopOnEntry: true, library });
    const entry = dc.waitForEvent('stopped');
    await dc.configurationDoneRequest();
    await entry;
    // The monitor's assembler puts an endless loop at the entry.
    for (const line of ['!', '1000:BRA 1000', '']) await dc.evaluateRequest({ expression: line, context: 'repl' });
    for (let round = 0; round < 2; ++round) {
      await dc.continueRequest({ threadId: 1 });
      const paused = dc.waitForEvent('stopped');
      // The client asks for the threads while the program runs.
      assert.equal((await dc.threadsRequest()).body.threads[0].id, 1);
      await dc.pauseRequest({ threadId: 1 });
      assert.equal((await paused).body.reason, 'pause');
      const frames = await dc.stackTraceRequest({ threadId: 1 });
      assert.equal(frames.body.stackFrames[0].instructionPointerReference, '0x1000');
    }
    await disconnect(dc);
  } finally {
    await finish(dc);
  }
});
