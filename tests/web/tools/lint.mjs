// lint.mjs: the page's modules (page/*.js) as a browser runs them: ES
// modules whose every name is defined (imported, declared or the browser's
// own) and used. Prints each problem and exits 1 if there is any.
//
// Usage: node tests/web/tools/lint.mjs
//
// Depends on: eslint and globals (tests/web/package-lock.json).
import { ESLint } from 'eslint';
import globals from 'globals';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');

const eslint = new ESLint({
  cwd: root,
  overrideConfigFile: true,
  overrideConfig: [{
    files: ['page/**/*.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: globals.browser },
    rules: {
      'no-undef': 'error',
      'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }],
      'no-redeclare': 'error',
      'no-shadow': ['error', { builtinGlobals: false }],
      'prefer-const': 'error',
      'no-var': 'error',
    },
  }],
});
const results = await eslint.lintFiles(['page/*.js']);
const problems = results.reduce((sum, r) => sum + r.errorCount + r.warningCount, 0);
process.stdout.write((await eslint.loadFormatter('stylish')).format(results));
console.log(`${results.length} modules linted, ${problems} problems`);
process.exit(problems === 0 ? 0 : 1);
