// What the adapter's client tests share: qv64 --dap started under the
// protocol's test client, and the two ways a session ends.
'use strict';
const assert = require('node:assert/strict');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const qv64 = process.env.QV64_BINARY;

async function started() {
  // QV64_DAP_STDERR=1 shows the adapter's log.
  const dc = new DebugClient(qv64, '--dap', 'qv64', undefined, Boolean(process.env.QV64_DAP_STDERR));
  dc.defaultTimeout = 20000;
  await dc.start();
  return dc;
}

// The client's disconnect: the adapter answers and ends with status 0.
async function disconnect(dc) {
  const ended = new Promise((resolve) => dc._adapterProcess.once('exit', (code) => resolve(code)));
  await dc.disconnectRequest();
  assert.equal(await ended, 0);
  dc.disconnected = true;
}

// After a test, passed or failed: whatever is still running is stopped.
async function finish(dc) {
  if (!dc.disconnected) await dc.stop();
}

module.exports = { started, disconnect, finish };
