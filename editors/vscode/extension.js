'use strict';
// Debug sessions of the type this manifest declares run `qv64 --dap`; the
// setting qv64.path says which qv64 (a name is looked up on PATH).
const vscode = require('vscode');

function activate(context) {
  const manifest = context.extension.packageJSON.contributes;
  const type = manifest.debuggers[0].type;
  const language = manifest.languages[0].id;

  context.subscriptions.push(
    vscode.debug.registerDebugAdapterDescriptorFactory(type, {
      createDebugAdapterDescriptor() {
        const command = vscode.workspace.getConfiguration('qv64').get('path') || 'qv64';
        return new vscode.DebugAdapterExecutable(command, ['--dap']);
      },
    }),
    vscode.debug.registerDebugConfigurationProvider(type, {
      // F5 without a launch.json debugs the source file in the editor: the
      // adapter assembles it on launch.
      resolveDebugConfiguration(folder, config) {
        if (!config.type && !config.request && !config.name) {
          const editor = vscode.window.activeTextEditor;
          if (editor && editor.document.languageId === language) {
            config.type = type;
            config.request = 'launch';
            config.name = 'qv64: debug the current file';
            config.program = '${file}';
            config.stopOnEntry = true;
          }
        }
        if (!config.program) {
          return vscode.window
            .showErrorMessage('qv64: the launch configuration names no "program".')
            .then(() => undefined);
        }
        return config;
      },
    })
  );
}

function deactivate() {}

module.exports = { activate, deactivate };
