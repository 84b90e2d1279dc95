// Debugging the hello sample from its source through the protocol's own test
// client: breakpoints on source lines, steps over and out of calls, the stack,
// watchpoints, expressions and monitor lines, and the refusals.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { test } = require('node:test');
const { started, disconnect, finish } = require('./adapter');

const qv64 = process.env.QV64_BINARY;
const library = process.env.QV64_LIBRARY;
const source = path.join(library, 'hello.s');
const lines = fs.readFileSync(source, 'latin1').split('\n');
// The line (from 1) of the first source line that holds text.
const lineOf = (text) => {
  const k = lines.findIndex((l) => l.includes(text));
  assert.ok(k >= 0, `hello.s has a line with ${text}`);
  return k + 1;
};

async function registers(dc) {
  const scopes = await dc.scopesRequest({ frameId: 1 });
  const scope = scopes.body.scopes.find((s) => s.name === 'Registers');
  const vars = await dc.variablesRequest({ variablesReference: scope.variablesReference });
  return Object.fromEntries(vars.body.variables.map((v) => [v.name, BigInt('0x' + v.value.slice(1))]));
}

// Sends a request that makes core 0 run and waits for the stop it ends in.
async function stopAfter(dc, request) {
  const stopped = dc.waitForEvent('stopped');
  await request;
  return (await stopped).body;
}

test('hello from its source: a line breakpoint, steps, the stack, a watchpoint', async () => {
  const dc = await started();
  try {
    let console = '';
    dc.on('output', (e) => {
      if (e.body.category === 'console') console += e.body.output;
    });
    const init = await dc.initializeRequest();
    for (const c of ['supportsConditionalBreakpoints', 'supportsHitConditionalBreakpoints', 'supportsLogPoints',
      'supportsInstructionBreakpoints', 'supportsDataBreakpoints', 'supportsEvaluateForHovers']) {
      assert.equal(init.body[c], true, c);
    }
    const filters = init.body.exceptionBreakpointFilters.map((f) => f.filter);
    assert.ok(filters.includes('address-error') && filters.includes('traps'), filters.join());
    assert.equal(init.body.supportsFunctionBreakpoints, undefined);

    const initialized = dc.waitForEvent('initialized');
    await dc.launchRequest({ program: source, library });
    await initialized;
    assert.match(console, /Assembled 00001000\.000010FF: .*hello\.s/);

    const call = lineOf('JSR out_window');
    const set = await dc.setBreakpointsRequest({
      source: { path: source },
      breakpoints: [{ line: call }, { line: 1 }, { line: call + 1, condition: 'R0 = ' }],
    });
    const [atCall, onComment, badCondition] = set.body.breakpoints;
    assert.equal(atCall.verified, true);
    assert.equal(onComment.verified, false);
    assert.match(onComment.message, /no code on line 1/);
    assert.equal(badCondition.verified, false);
    assert.match(badCondition.message, /a value is missing/);
    await dc.setExceptionBreakpointsRequest({ filters: ['address-error', 'illegal-instruction'] });

    // The first character reaches the JSR.
    let stop = await stopAfter(dc, dc.configurationDoneRequest());
    assert.equal(stop.reason, 'breakpoint');
    assert.deepEqual(stop.hitBreakpointIds, [atCall.id]);
    let frames = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
    assert.equal(frames.length, 1);
    assert.equal(frames[0].line, call);
    assert.equal(path.basename(frames[0].source.path), 'hello.s');
    assert.match(frames[0].name, /^START\.NEXT\+\$[0-9A-F]+$/);
    let r = await registers(dc);
    assert.equal(r.R0, 0x48n);
    assert.equal(r.R1, 0x1081n);

    // Sent again unchanged, the breakpoint keeps its id.
    const again = await dc.setBreakpointsRequest({ source: { path: source }, breakpoints: [{ line: call }] });
    assert.equal(again.body.breakpoints[0].id, atCall.id);

    // Into the ROM's routine: the stack shows the call's line below it.
    stop = await stopAfter(dc, dc.stepInRequest({ threadId: 1 }));
    assert.equal(stop.reason, 'step');
    frames = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
    assert.equal(frames[0].instructionPointerReference, '0xF200');
    assert.equal(frames.length, 2);
    assert.equal(frames[1].line, call);
    assert.match(frames[1].name, /^START\.NEXT\+/);
    stop = await stopAfter(dc, dc.stepOutRequest({ threadId: 1 }));
    assert.equal(stop.reason, 'step');
    frames = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
    assert.equal(frames[0].line, call + 1);
    assert.equal(frames.length, 1);

    // Over the next JSR in one step.
    stop = await stopAfter(dc, dc.nextRequest({ threadId: 1 }));
    assert.equal(stop.reason, 'step');
    assert.equal((await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames[0].line, call + 2);

    // Memory at the text's label, and expressions over symbols and registers.
    const text = await dc.evaluateRequest({ expression: 'text', context: 'watch' });
    assert.equal(text.body.result, '$1080');
    const memory = await dc.customRequest('readMemory', { memoryReference: text.body.memoryReference, count: 5 });
    assert.equal(Buffer.from(memory.body.data, 'base64').toString('latin1'), 'Hello');
    const hover = await dc.evaluateRequest({ expression: 'R1-text', context: 'hover' });
    assert.equal(hover.body.result, '$1');
    await assert.rejects(dc.evaluateRequest({ expression: 'nosuch', context: 'watch' }), /no register or symbol/);
    const dump = await dc.evaluateRequest({ expression: '1080.1084', context: 'repl' });
    assert.match(dump.body.result, /48 65 6C 6C 6F/);

    const listing = await dc.disassembleRequest({ memoryReference: '0x1000', instructionCount: 2 });
    assert.equal(listing.body.instructions[0].symbol, 'START');
    assert.equal(listing.body.instructions[0].line, lineOf('LEA text'));
    assert.match(listing.body.instructions[1].symbol, /^START\.NEXT$/);

    // A watchpoint on the comma: the run stops after the read of it.
    await dc.setBreakpointsRequest({ source: { path: source }, breakpoints: [] });
    const info = await dc.dataBreakpointInfoRequest({ name: 'text+5', bytes: 1 });
    assert.match(info.body.description, /1 byte at \$1085 \(TEXT\+\$5\)/);
    const watch = await dc.setDataBreakpointsRequest({
      breakpoints: [{ dataId: info.body.dataId, accessType: 'read' }],
    });
    assert.equal(watch.body.breakpoints[0].verified, true);
    stop = await stopAfter(dc, dc.continueRequest({ threadId: 1 }));
    assert.equal(stop.reason, 'data breakpoint');
    assert.deepEqual(stop.hitBreakpointIds, [watch.body.breakpoints[0].id]);
    assert.match(stop.description, /read of 1 byte at \$1085/);
    r = await registers(dc);
    assert.equal(r.R0, 0x2Cn);
    assert.equal(r.R1, 0x1086n);

    // Without it, the program runs to its end.
    await dc.setDataBreakpointsRequest({ breakpoints: [] });
    const exited = dc.waitForEvent('exited');
    await dc.continueRequest({ threadId: 1 });
    assert.equal((await exited).body.exitCode, 0);
    await disconnect(dc);
  } finally {
    await finish(dc);
  }
});

test('log points, hit counts and breakpoints set while the program runs', async () => {
  const dc = await started();
  try {
    let console = '';
    dc.on('output', (e) => {
      if (e.body.category === 'console') console += e.body.output;
    });
    await dc.initializeRequest();
    await dc.launchRequest({ program: source, library, stopOnEntry: true });
    const loop = lineOf('MOVE.B (R1)+,R0');
    await dc.setBreakpointsRequest({
      source: { path: source },
      breakpoints: [{ line: loop, logMessage: 'at {R1}' }, { line: lineOf('JSR out_printer'), hitCondition: '3' }],
    });
    await stopAfter(dc, dc.configurationDoneRequest());
    const stop = await stopAfter(dc, dc.continueRequest({ threadId: 1 }));
    assert.equal(stop.reason, 'breakpoint');
    // The third character: "l" of "Hello".
    assert.equal((await registers(dc)).R0, 0x6Cn);
    assert.match(console, /at \$1080\nat \$1081\nat \$1082\n/);

    // An endless loop at the entry: a breakpoint set while it runs stops it.
    await dc.setBreakpointsRequest({ source: { path: source }, breakpoints: [] });
    for (const line of ['!', '1000:BRA 1003', '1003:BRA 1000', '']) {
      await dc.evaluateRequest({ expression: line, context: 'repl' });
    }
    await dc.setVariableRequest({ variablesReference: 1, name: 'PC', value: '1000' });
    await dc.continueRequest({ threadId: 1 });
    const stopped = dc.waitForEvent('stopped');
    const set = await dc.customRequest('setInstructionBreakpoints', { breakpoints: [{ instructionReference: '0x1003' }] });
    assert.equal(set.body.breakpoints[0].verified, true);
    const hit = (await stopped).body;
    assert.equal(hit.reason, 'instruction breakpoint');
    assert.deepEqual(hit.hitBreakpointIds, [set.body.breakpoints[0].id]);
    const frames = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
    assert.equal(frames[0].instructionPointerReference, '0x1003');
    await disconnect(dc);
  } finally {
    await finish(dc);
  }
});

test('a pause cuts a step over an endless routine short, with one stop', async () => {
  const dc = await started();
  try {
    const stops = [];
    dc.on('stopped', (e) => stops.push(e.body.reason));
    await dc.initializeRequest();
    await dc.launchRequest({ program: source, library, stopOnEntry: true });
    await stopAfter(dc, dc.configurationDoneRequest());
    for (const line of ['!', '1000:JSR 1010', '1010:BRA 1010', '']) {
      await dc.evaluateRequest({ expression: line, context: 'repl' });
    }
    await dc.nextRequest({ threadId: 1 });
    const paused = dc.waitForEvent('stopped');
    await dc.pauseRequest({ threadId: 1 });
    assert.equal((await paused).body.reason, 'pause');
    const frames = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
    assert.equal(frames[0].instructionPointerReference, '0x1010');
    assert.equal(frames.length, 2, 'the JSR at the entry is below');
    // A request served after any event the pause could still cause.
    await dc.evaluateRequest({ expression: 'PC', context: 'watch' });
    assert.deepEqual(stops, ['entry', 'pause']);
    await disconnect(dc);
  } finally {
    await finish(dc);
  }
});

test('cores 1 to 3 are threads while they run', async () => {
  const dc = await started();
  try {
    await dc.initializeRequest();
    await dc.launchRequest({ program: source, library, stopOnEntry: true });
    await stopAfter(dc, dc.configurationDoneRequest());
    // CORERUN #1 with $2000: core 1 runs from there until the session ends.
    for (const line of ['1000:01 60 01 BE 20 00', '!', '2000:BRA 2000', '']) {
      await dc.evaluateRequest({ expression: line, context: 'repl' });
    }
    assert.deepEqual((await dc.threadsRequest()).body.threads.map((t) => t.id), [1]);
    const stop = await stopAfter(dc, dc.stepInRequest({ threadId: 1 }));
    assert.equal(stop.allThreadsStopped, false);
    const threads = (await dc.threadsRequest()).body.threads;
    assert.deepEqual(threads.map((t) => t.name), ['Core 0', 'Core 1']);
    const frames = (await dc.stackTraceRequest({ threadId: threads[1].id })).body.stackFrames;
    assert.equal(frames.length, 1);
    // Where core 1 is just now, as it runs on: not core 0's PC.
    assert.match(frames[0].instructionPointerReference, /^0x[0-9A-F]+$/);
    assert.notEqual(frames[0].instructionPointerReference, '0x1006');
    assert.deepEqual((await dc.scopesRequest({ frameId: frames[0].id })).body.scopes, []);
    await disconnect(dc);
  } finally {
    await finish(dc);
  }
});

test('a program file takes the symbol file beside it', async () => {
  const dc = await started();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'qv64-dap-'));
  try {
    const program = path.join(folder, 'hello.obj');
    execFileSync(qv64, ['asm', source, '-o', program, '--symbols', path.join(folder, 'hello.sym')]);
    let console = '';
    dc.on('output', (e) => {
      if (e.body.category === 'console') console += e.body.output;
    });
    await dc.initializeRequest();
    await dc.launchRequest({ program, library });
    assert.match(console, /Symbols: .*hello\.sym/);
    const call = lineOf('JSR out_stdout');
    const set = await dc.setBreakpointsRequest({ source: { path: source }, breakpoints: [{ line: call }] });
    assert.equal(set.body.breakpoints[0].verified, true);
    const stop = await stopAfter(dc, dc.configurationDoneRequest());
    assert.equal(stop.reason, 'breakpoint');
    assert.match(stop.description, /\(START\.NEXT\+\$[0-9A-F]+\)/);
    const frame = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames[0];
    assert.equal(frame.line, call);
    assert.equal(frame.source.path, fs.realpathSync(source));
    await disconnect(dc);
  } finally {
    fs.rmSync(folder, { recursive: true });
    await finish(dc);
  }
});

test('a source that does not assemble and a symbol file that is not there are refused', async () => {
  const dc = await started();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'qv64-dap-'));
  try {
    await dc.initializeRequest();
    const bad = path.join(folder, 'bad.s');
    fs.writeFileSync(bad, ' ORG 1000\n NOP\n FROB R1\n');
    await assert.rejects(dc.launchRequest({ program: bad, library }), /bad\.s:3:\d+: error: /);
    await assert.rejects(dc.launchRequest({ program: path.join(library, 'hello.obj'), library,
      symbols: path.join(folder, 'none.sym') }), /no symbol file/);
    // A program file without symbols: its lines cannot take breakpoints.
    await dc.launchRequest({ program: path.join(library, 'hello.obj'), library, stopOnEntry: true });
    const set = await dc.setBreakpointsRequest({ source: { path: source }, breakpoints: [{ line: 12 }] });
    assert.equal(set.body.breakpoints[0].verified, false);
    assert.match(set.body.breakpoints[0].message, /no symbols/);
    await disconnect(dc);
  } finally {
    fs.rmSync(folder, { recursive: true });
    await finish(dc);
  }
});
