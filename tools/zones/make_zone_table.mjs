#!/usr/bin/env node
// Builds the zone tables shipped with the program from the whoisserver-world
// package (data taken at development time; nothing of Node runs in the program).
//
//   node tools/zones/make_zone_table.mjs <package dir> [output dir]
//
// <package dir> holds the package's whoisservers.json and package.json.
// [output dir] defaults to src/resources/zones next to this script's repository.
// Writes zones.json (every zone: WHOIS host, sample registered names, IDN
// letters) and rdap-dns.json (RDAP bases in the layout of IANA's dns.json).

import fs from 'node:fs';
import path from 'node:path';
import url from 'node:url';

const here = path.dirname(url.fileURLToPath(import.meta.url));
const [pkgDir, outArg] = process.argv.slice(2);
if (!pkgDir) {
    console.error('usage: node make_zone_table.mjs <whoisserver-world dir> [output dir]');
    process.exit(2);
}
const outDir = outArg || path.join(here, '..', '..', 'src', 'resources', 'zones');
const data = JSON.parse(fs.readFileSync(path.join(pkgDir, 'whoisservers.json'), 'utf8'));
const pkg = JSON.parse(fs.readFileSync(path.join(pkgDir, 'package.json'), 'utf8'));
const today = new Date().toISOString().slice(0, 10);

// Letters each Cyrillic zone allows besides a-z, 0-9 and '-', by the alphabet
// of the language the zone serves.
const RU = 'абвгдеёжзийклмнопрстуфхцчшщъыьэюя';
const UK = 'абвгґдеєжзиіїйклмнопрстуфхцчшщьюя';
const BE = 'абвгдеёжзійклмнопрстуўфхцчшыьэюя';
const KK = 'аәбвгғдеёжзийкқлмнңоөпрстуұүфхһцчшщъыіьэюя';
const SR = 'абвгдђежзијклљмнњопрстћуфхцчџш';
const BG = 'абвгдежзийклмнопрстуфхцчшщъьюя';
const MK = 'абвгдѓежзѕијклљмнњопрстќуфхцчџш';
const MN = 'абвгдеёжзийклмноөпрстуүфхцчшщъыьэюя';
const IDN_LETTERS = {
    'xn--p1ai': RU,      // рф
    'xn--p1acf': RU,     // рус
    'xn--80adxhks': RU,  // москва
    'xn--d1acj3b': RU,   // дети
    'xn--80asehdb': RU,  // онлайн
    'xn--80aswg': RU,    // сайт
    'xn--c1avg': RU,     // орг
    'xn--j1aef': RU,     // ком
    'xn--j1amh': UK,     // укр
    'xn--90ais': BE,     // бел
    'xn--80ao21a': KK,   // қаз
    'xn--90a3ac': SR,    // срб
    'xn--90ae': BG,      // бг
    'xn--e1a4c': BG,     // ею
    'xn--d1alf': MK,     // мкд
    'xn--l1acc': MN,     // мон
};

// Registered names the package lists for a zone: registrable names only
// (one label under the zone or under one of its listed second-level suffixes).
// nic.<zone> first, then names of long-lived well-known sites, then the rest
// in the package's order (names right under the zone before deeper ones);
// one-letter, all-digit and hash-like labels last.
const WELL_KNOWN = ['google', 'wikipedia', 'yandex', 'amazon', 'microsoft', 'apple',
    'facebook', 'youtube', 'ebay', 'yahoo', 'mozilla', 'bing', 'msn'];
function takenNames(tld, samples) {
    const found = [];
    for (const [suffix, names] of Object.entries(samples || {})) {
        const want = suffix.split('.').length + 1;
        for (const raw of names) {
            const name = String(raw).toLowerCase();
            if (!/^[a-z0-9.-]+$/.test(name) || !name.endsWith('.' + suffix)) continue;
            if (name.split('.').length === want) found.push({ name, direct: suffix === tld });
        }
    }
    const score = ({ name, direct }) => {
        const label = name.split('.')[0];
        if (name === 'nic.' + tld) return 0;
        if (WELL_KNOWN.includes(label)) return 1 + WELL_KNOWN.indexOf(label) / 100 + (direct ? 0 : 0.5);
        if (label.length < 2 || /^\d+$/.test(label) || /^[0-9a-f]{16,}$/.test(label)) return 4;
        return direct ? 2 : 3;
    };
    const seen = new Set();
    return found
        .filter((x) => !seen.has(x.name) && seen.add(x.name))
        .map((x, i) => ({ ...x, i, s: score(x) }))
        .sort((a, b) => a.s - b.s || a.i - b.i)
        .slice(0, 3)
        .map((x) => x.name);
}

const zones = {};
const bases = new Map(); // base list (joined) -> tlds
for (const tld of Object.keys(data).sort()) {
    const z = data[tld];
    const entry = { whois: (z.whoisServer || [])[0] || '', taken: takenNames(tld, z.sampleDomains) };
    if (tld.startsWith('xn--')) {
        entry.idn = IDN_LETTERS[tld] || '';
        entry.unicode = url.domainToUnicode(tld);
    }
    zones[tld] = entry;
    const https = (z.rdapServers || [])
        .filter((s) => s.startsWith('https://'))
        .map((s) => s.replace(/domain\/?$/, ''));
    if (https.length) {
        const key = JSON.stringify(https);
        if (!bases.has(key)) bases.set(key, []);
        bases.get(key).push(tld);
    }
}

const newest = Math.max(...Object.values(data).map((z) => z.rdapUpdated || 0));
const rdap = {
    description: `RDAP bootstrap for domain names: a snapshot taken from the whoisserver-world `
        + `package ${pkg.version} on ${today} (its RDAP data dates from `
        + `${new Date(newest).toISOString().slice(0, 10)}); https bases only.`,
    publication: new Date(newest).toISOString().replace(/\.\d+Z$/, 'Z'),
    services: [...bases.entries()]
        .map(([key, tlds]) => [tlds.sort(), JSON.parse(key)])
        .sort((a, b) => (a[0][0] < b[0][0] ? -1 : 1)),
    version: '1.0',
};

fs.mkdirSync(outDir, { recursive: true });
fs.writeFileSync(path.join(outDir, 'rdap-dns.json'), '{\n'
    + ['description', 'publication'].map((k) => ` ${JSON.stringify(k)}: ${JSON.stringify(rdap[k])},\n`).join('')
    + ' "services": [\n' + rdap.services.map((s) => '  ' + JSON.stringify(s)).join(',\n') + '\n ],\n'
    + ` "version": ${JSON.stringify(rdap.version)}\n}\n`);
fs.writeFileSync(path.join(outDir, 'zones.json'),
    '{"version": 1, "generated": ' + JSON.stringify(today) + ', "source": '
    + JSON.stringify(`whoisserver-world ${pkg.version}`) + ', "zones": {\n'
    + Object.entries(zones).map(([t, e]) => JSON.stringify(t) + ': ' + JSON.stringify(e)).join(',\n')
    + '\n}}\n');
console.log(`${Object.keys(zones).length} zones, ${rdap.services.length} RDAP services `
    + `covering ${rdap.services.reduce((n, s) => n + s[0].length, 0)} zones`);
