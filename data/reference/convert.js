#!/usr/bin/env node
// Builds municipios_ibge.csv (ibge;municipio;uf;cod_uf) from the offline IBGE data
// shipped in the npm package @brazilian-utils/brazilian-utils (MIT).
//
// Usage:
//   mkdir tmp && cd tmp && npm pack @brazilian-utils/brazilian-utils@2.4.0 && tar xzf brazilian-utils-brazilian-utils-2.4.0.tgz
//   node convert.js tmp/package [output.csv]
//
// The first argument is the extracted package folder (the one holding package.json and dist/).
// The output defaults to municipios_ibge.csv next to this script.
// The script only reads the package through its public API (getMunicipalities, getStates),
// validates the result and exits non-zero if any check fails.
'use strict';

const fs = require('fs');
const path = require('path');

const pkgDir = process.argv[2];
if (!pkgDir) {
  console.error('usage: node convert.js <extracted-package-dir> [output.csv]');
  process.exit(2);
}
const outFile = process.argv[3] || path.join(__dirname, 'municipios_ibge.csv');

const pkgJson = JSON.parse(fs.readFileSync(path.join(pkgDir, 'package.json'), 'utf8'));
if (pkgJson.name !== '@brazilian-utils/brazilian-utils') {
  console.error('unexpected package: ' + pkgJson.name);
  process.exit(2);
}
// Public CommonJS entry point of the package ("main").
const bu = require(path.resolve(pkgDir, pkgJson.main));

const states = bu.getStates(); // [{code:'SP', name:'São Paulo', ibgeCode:35, ...}]
const ufCode = new Map(states.map((s) => [s.code, String(s.ibgeCode).padStart(2, '0')]));

const munis = bu.getMunicipalities(); // [{code:'3550308', name:'São Paulo', stateCode:'SP'}]

const errors = [];
const seen = new Set();
const rows = munis.map((m) => {
  const ibge = String(m.code);
  const uf = m.stateCode;
  const codUf = ufCode.get(uf);
  const name = m.name.normalize('NFC');
  if (!/^\d{7}$/.test(ibge)) errors.push('code not 7 digits: ' + ibge);
  if (!codUf) errors.push('unknown UF ' + uf + ' for ' + ibge);
  else if (ibge.slice(0, 2) !== codUf) errors.push('UF code mismatch: ' + ibge + ' ' + uf + ' ' + codUf);
  if (seen.has(ibge)) errors.push('duplicate code: ' + ibge);
  seen.add(ibge);
  if (/[;"\r\n]/.test(name) || name.trim() !== name || name === '') errors.push('bad name: ' + JSON.stringify(name));
  return { ibge, name, uf, codUf };
});

rows.sort((a, b) => Number(a.ibge) - Number(b.ibge));

const spot = {
  3550308: ['São Paulo', 'SP'],
  3304557: ['Rio de Janeiro', 'RJ'],
  5300108: ['Brasília', 'DF'],
  3549904: ['São José dos Campos', 'SP'],
  3106200: ['Belo Horizonte', 'MG'],
};
const byCode = new Map(rows.map((r) => [r.ibge, r]));
for (const [code, [name, uf]] of Object.entries(spot)) {
  const r = byCode.get(code);
  if (!r || r.name !== name || r.uf !== uf) errors.push('spot check failed: ' + code + ' -> ' + JSON.stringify(r));
}
if (states.length !== 27) errors.push('expected 27 UFs, got ' + states.length);
const ufsUsed = new Set(rows.map((r) => r.uf));
if (ufsUsed.size !== 27) errors.push('expected municipalities in 27 UFs, got ' + ufsUsed.size);
if (rows.length < 5570 || rows.length > 5571) errors.push('unexpected row count: ' + rows.length);

if (errors.length) {
  console.error(errors.join('\n'));
  process.exit(1);
}

const lines = ['ibge;municipio;uf;cod_uf'].concat(rows.map((r) => [r.ibge, r.name, r.uf, r.codUf].join(';')));
fs.writeFileSync(outFile, lines.join('\n') + '\n', 'utf8');
console.log('package: ' + pkgJson.name + '@' + pkgJson.version + ' (' + pkgJson.license + ')');
console.log('rows: ' + rows.length + ' municipalities in ' + ufsUsed.size + ' UFs');
console.log('written: ' + path.basename(outFile));
