#!/usr/bin/env python3
"""Writes metadata.xml, the database schema the program carries.

The schema is kept here in a readable form; metadata.xml is generated from
it and committed, and the build embeds that file. Run after every change:

    python3 src/storage/resources/make_metadata.py

With --check it writes nothing and fails when metadata.xml differs from what
it would write (a storage test runs it so).

The output is exactly what the program's XML writer produces (Windows-1251,
CR LF, one tag per line, one space of indentation per level), with every
attribute value in the escaped form of the XML model: control characters
and " & ' , < > [ ] as "&#xHH;". The storage tests check both.

Conventions of the form:
  * an attribute whose value is empty is left out (a table without a
    primary key, a document class without an archive caption);
  * `size` is written for String fields only;
  * every table has `fielddefs`, `tagdefs` and `constraints` (possibly
    empty), then `links` and `details` when it has any;
  * every tag has the filter ".NOT. DELETED()" and is not unique.
"""

import os
import sys

VERSION = 4200
TAG_FILTER = ".NOT. DELETED()"
DESCENDING = True


class Table:
    def __init__(self, name, caption="", primarykey="", naturalkey="", joinmode="",
                 memory=False, fields=(), tags=(), constraints=(), links=(), details=()):
        self.name = name
        self.caption = caption
        self.primarykey = primarykey
        self.naturalkey = naturalkey
        self.joinmode = joinmode
        self.memory = memory
        self.fields = fields            # (name, type) or (name, "String", size)
        self.tags = tags                # (name, expression) or (name, expression, DESCENDING)
        self.constraints = constraints  # (kind, field, key)
        self.links = links              # (field, table, tag)
        self.details = details          # (field, detail table, detail key field, tag)


class Document:
    def __init__(self, cls, archivecaption="", final=True, links=()):
        self.cls = cls
        self.archivecaption = archivecaption
        self.final = final
        self.links = links              # (field, table, tag)


TABLES = [
    Table("COUNTRY", caption="справочник стран", primarykey="UID", naturalkey="FNAME", joinmode="keepexist",
        fields=[
            ("UID", "Integer"),
            ("FNAME", "String", 50),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("INAME", "Upper(FNAME)+Str(UID, 10)"),
        ],
        constraints=[
            ("TableKey", "UID", "MODEL.ICNTID"),
            ("TableKey", "UID", "GOODS.ICNTID"),
            ("GoodsKey", "UID", "CNTRYID"),
        ],
    ),
    Table("CURREXCH", caption="справочник курсов валют", primarykey="UID", naturalkey="FNAME", joinmode="keepexist",
        fields=[
            ("UID", "Integer"),
            ("FNAME", "String", 50),
            ("RATE", "Float"),
            ("LEX_I_A", "String", 50),
            ("LEX_I_B", "String", 50),
            ("LEX_I_C", "String", 50),
            ("LEX_I_S", "String", 50),
            ("LEX_F_A", "String", 50),
            ("LEX_F_B", "String", 50),
            ("LEX_F_C", "String", 50),
            ("LEX_F_S", "String", 50),
            ("LEX_S", "String", 1),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("INAME", "Upper(FNAME)+Str(UID, 10)"),
        ],
        constraints=[
            ("TableKey", "UID", "MODEL.ICURID"),
            ("TableKey", "UID", "GOODS.ICURID"),
            ("TableKey", "UID", "DOCCRATE.ICURRID"),
            ("GoodsKey", "UID", "CURRID"),
        ],
    ),
    Table("DOC", caption="архив документов", primarykey="UID", joinmode="alwaysappend",
        fields=[
            ("UID", "Integer"),
            ("FTYPE", "Integer"),
            ("FDATE", "Date"),
            ("INTNUM", "Integer"),
            ("STRNUM", "String", 200),
            ("FIRM", "Integer"),
            ("PARTNER", "Integer"),
            ("FSUM", "Float"),
            ("RATE", "Float"),
            ("NSP", "Float"),
            ("USENSP", "Boolean"),
            ("FCOMPLEX", "Memo"),
            ("CURRID", "Integer"),
            ("BYCURR", "Boolean"),
            ("PEOPLEID", "Integer"),
            ("FOLDER", "Integer"),
            ("FINDENT", "Integer"),
            ("FVERSION", "Integer"),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("ICOMMON", "Str(fType, 10)+Str(Firm, 10)+Str(IntNum, 10)+Upper(Left(StrNum, 100))+DTOS(fDate)+Str(UID, 10)"),
            ("INUM", "Str(fType, 10)+Str(IntNum, 10)+Upper(Left(StrNum, 100))+DTOS(fDate)+Str(UID, 10)"),
            ("IFIRMID", "Str(Firm, 10)"),
            ("IPRTNID", "Str(Partner, 10)"),
            ("ICURID", "Str(CurrID, 10)"),
            ("IPEPLEID", "Str(PeopleID, 10)"),
            ("DNUM", "Str(fType, 10)+Str(IntNum, 10)+Upper(Left(StrNum, 100))+DTOS(fDate)+Str(UID, 10)", DESCENDING),
            ("IFOLDER", "Str(Folder, 10)+Str(fType, 10)+Str(IntNum, 10)+Upper(Left(StrNum, 100))+DTOS(fDate)+Str(UID, 10)"),
            ("IFIRM", "Str(Folder, 10)+Str(fType, 10)+Str(Firm, 10)+Str(IntNum, 10)+Upper(Left(StrNum, 100))+DTOS(fDate)+Str(UID, 10)"),
            ("IPARTNER", "Str(Folder, 10)+Str(fType, 10)+Str(Partner, 10)+Str(IntNum, 10)+Upper(Left(StrNum, 100))+DTOS(fDate)+Str(UID, 10)"),
            ("IFRMPRT", "Str(Folder, 10)+Str(fType, 10)+Str(Firm, 10)+Str(Partner, 10)+Str(IntNum, 10)+Upper(Left(StrNum, 100))+DTOS(fDate)+Str(UID, 10)"),
            ("DFOLDER", "Str(Folder, 10)+Str(fType, 10)+Descend(Str(IntNum, 10)+Upper(Left(StrNum, 100)))+DTOS(fDate)+Str(UID, 10)"),
            ("DFIRM", "Str(Folder, 10)+Str(fType, 10)+Str(Firm, 10)+Descend(Str(IntNum, 10)+Upper(Left(StrNum, 100)))+DTOS(fDate)+Str(UID, 10)"),
            ("DPARTNER", "Str(Folder, 10)+Str(fType, 10)+Str(Partner, 10)+Descend(Str(IntNum, 10)+Upper(Left(StrNum, 100)))+DTOS(fDate)+Str(UID, 10)"),
            ("DFRMPRT", "Str(Folder, 10)+Str(fType, 10)+Str(Firm, 10)+Str(Partner, 10)+Descend(Str(IntNum, 10)+Upper(Left(StrNum, 100)))+DTOS(fDate)+Str(UID, 10)"),
            ("TFOLDER", "Str(Folder, 10)+Str(fType, 10)+DTOS(fDate)+Str(IntNum, 10)+Upper(Left(StrNum, 100))+Str(UID, 10)"),
            ("TFIRM", "Str(Folder, 10)+Str(fType, 10)+Str(Firm, 10)+DTOS(fDate)+Str(IntNum, 10)+Upper(Left(StrNum, 100))+Str(UID, 10)"),
            ("TPARTNER", "Str(Folder, 10)+Str(fType, 10)+Str(Partner, 10)+DTOS(fDate)+Str(IntNum, 10)+Upper(Left(StrNum, 100))+Str(UID, 10)"),
            ("TFRMPRT", "Str(Folder, 10)+Str(fType, 10)+Str(Firm, 10)+Str(Partner, 10)+DTOS(fDate)+Str(IntNum, 10)+Upper(Left(StrNum, 100))+Str(UID, 10)"),
            ("BFOLDER", "Str(Folder, 10)+Str(fType, 10)+Descend(DTOS(fDate))+Str(IntNum, 10)+Upper(Left(StrNum, 100))+Str(UID, 10)"),
            ("BFIRM", "Str(Folder, 10)+Str(fType, 10)+Str(Firm, 10)+Descend(DTOS(fDate))+Str(IntNum, 10)+Upper(Left(StrNum, 100))+Str(UID, 10)"),
            ("BPARTNER", "Str(Folder, 10)+Str(fType, 10)+Str(Partner, 10)+Descend(DTOS(fDate))+Str(IntNum, 10)+Upper(Left(StrNum, 100))+Str(UID, 10)"),
            ("BFRMPRT", "Str(Folder, 10)+Str(fType, 10)+Str(Firm, 10)+Str(Partner, 10)+Descend(DTOS(fDate))+Str(IntNum, 10)+Upper(Left(StrNum, 100))+Str(UID, 10)"),
            ("IDATE", "Str(Folder, 10)+Str(fType, 10)+DTOS(fDate)"),
            ("IINDENT", "Str(Folder, 10)+Str(fType, 10)+Upper(Left(StrNum, 100))+Str(fIndent, 10)"),
        ],
        constraints=[
            ("Detail", "UID", "GOODS.IDOC"),
            ("Detail", "UID", "DOCCRATE.IDOC"),
            ("Detail", "UID", "PAYMENT.IDOCDATE"),
            ("Detail", "UID", "PAYCODE.IDOC"),
            ("Detail", "UID", "ADVPAY.IDOC"),
        ],
        links=[
            ("FIRM", "FIRM", "IPRIMARY"),
            ("PARTNER", "FIRM", "IPRIMARY"),
            ("CURRID", "CURREXCH", "IPRIMARY"),
        ],
        details=[
            ("UID", "GOODS", "DOCID", "IDOC"),
            ("UID", "DOCCRATE", "DOCID", "IDOC"),
            ("UID", "ADVPAY", "FDOC", "IDOC"),
            ("UID", "PAYCODE", "FDOC", "IDOC"),
        ],
    ),
    Table("DUTIES", caption="справочник должностей", primarykey="UID", naturalkey="FNAME", joinmode="keepexist",
        fields=[
            ("UID", "Integer"),
            ("FNAME", "String", 50),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("INAME", "Upper(FNAME)+Str(UID, 10)"),
        ],
        constraints=[
            ("TableKey", "UID", "PEOPLE.IDUT"),
        ],
    ),
    Table("FIRM", caption="справочник фирм", primarykey="UID", naturalkey="FULLNAME;SHRTNAME;INN", joinmode="requestuser",
        fields=[
            ("UID", "Integer"),
            ("FSELF", "Boolean"),
            ("SHRTNAME", "String", 30),
            ("FULLNAME", "String", 250),
            ("ADDRESS", "String", 250),
            ("CARGO", "String", 250),
            ("INN", "String", 30),
            ("BIK", "String", 15),
            ("BANK", "String", 250),
            ("CORDEP", "String", 50),
            ("RASDEP", "String", 50),
            ("NO2NDSGN", "Boolean"),
            ("NOSEAL", "Boolean"),
            ("OKONH", "String", 150),
            ("OKPO", "String", 150),
            ("KPP", "String", 30),
            ("CHIEFID", "Integer"),
            ("ACCNTID", "Integer"),
            ("CASHID", "Integer"),
            ("CHIEFDUT", "Integer"),
            ("ACCNTDUT", "Integer"),
            ("CASHDUT", "Integer"),
            ("OFKDEP", "String", 50),
            ("OFKCODE", "String", 15),
            ("FLIGHT", "Integer"),
            ("OFKORG", "String", 250),
            ("OFKINN", "String", 30),
            ("CUSTOM1", "String", 250),
            ("CUSTOM2", "String", 250),
            ("NBUDG", "String", 250),
            ("OSB", "String", 250),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("IFULNAME", "Upper(Left(FullName, 200))"),
            ("ISHTNAME", "Upper(SHRTNAME)"),
            ("ISELF", "IIF(FSELF, \"T\", \"F\")+Upper(SHRTNAME)"),
        ],
        constraints=[
            ("TableKey", "UID", "DOC.IFIRMID"),
            ("TableKey", "UID", "DOC.IPRTNID"),
            ("DocKey", "UID", "TfmeDoc.FIRM"),
            ("DocKey", "UID", "TfmeDoc.PARTNER"),
            ("Detail", "UID", "FIRMREP.IFIELD"),
        ],
        details=[
            ("UID", "FIRMREP", "FIRM", "IFIELD"),
        ],
    ),
    Table("GOODS", caption="таблица товаров в документах", primarykey="DOCID;ORDERA", joinmode="detail",
        fields=[
            ("DOCID", "Integer"),
            ("MODID", "Integer"),
            ("PRICE", "Float"),
            ("NDS", "Float"),
            ("NSP", "Boolean"),
            ("FCOUNT", "Float"),
            ("VOLID", "Integer"),
            ("GRPID", "Integer"),
            ("CNTRYID", "Integer"),
            ("GTD", "String", 50),
            ("ORDERA", "Integer"),
            ("CURRID", "Integer"),
            ("FKPRICE", "Float"),
            ("LCOUNT", "String", 50),
            ("NOTE1", "String", 100),
            ("NOTE2", "String", 100),
        ],
        tags=[
            ("IDOC", "Str(DOCID, 10)+Str(ORDERA, 10)"),
            ("IMODID", "Str(MODID, 10)+Str(DOCID, 10)"),
            ("IVOLID", "Str(VOLID, 10)+Str(DOCID, 10)"),
            ("IGRPID", "Str(GRPID, 10)+Str(DOCID, 10)"),
            ("ICNTID", "Str(CNTRYID, 10)+Str(DOCID, 10)"),
            ("ICURID", "Str(CURRID, 10)+Str(DOCID, 10)"),
        ],
        links=[
            ("DOCID", "DOC", "IPRIMARY"),
            ("MODID", "MODEL", "IPRIMARY"),
            ("VOLID", "TVOLUME", "IPRIMARY"),
            ("GRPID", "TGROUP", "IPRIMARY"),
            ("CNTRYID", "COUNTRY", "IPRIMARY"),
            ("CURRID", "CURREXCH", "IPRIMARY"),
        ],
    ),
    Table("ADVPAY", caption="таблица авансового отчета", primarykey="FDOC;ORDERA", joinmode="detail",
        fields=[
            ("FDOC", "Integer"),
            ("FDATE", "Date"),
            ("FSTRNUM", "String", 50),
            ("FDESC", "String", 200),
            ("FSUMV_N", "Float"),
            ("FSUMV_C", "Float"),
            ("FSUMR_N", "Float"),
            ("FSUMR_C", "Float"),
            ("FDINV", "String", 50),
            ("FCINV", "String", 50),
            ("ORDERA", "Integer"),
        ],
        tags=[
            ("IDOC", "Str(FDOC, 10)+Str(ORDERA, 10)"),
        ],
        links=[
            ("FDOC", "DOC", "IPRIMARY"),
        ],
    ),
    Table("LINES", caption="таблица автоинкремента", joinmode="notused",
        fields=[
            ("TBLNAME", "String", 20),
            ("NEXTUID", "Integer"),
        ],
        tags=[
            ("ITBLNAME", "Upper(TBLNAME)"),
        ],
    ),
    Table("MODEL", caption="справочник товаров", primarykey="UID", naturalkey="FNAME", joinmode="keepexist",
        fields=[
            ("UID", "Integer"),
            ("FNAME", "String", 240),
            ("PRICE", "Float"),
            ("NDS", "Float"),
            ("NSP", "Boolean"),
            ("CNTRYID", "Integer"),
            ("GTD", "String", 50),
            ("GRPID", "Integer"),
            ("VOLID", "Integer"),
            ("GRPNAME", "String", 50),
            ("CURRID", "Integer"),
            ("LCOUNT", "String", 50),
            ("NOTE1", "String", 100),
            ("NOTE2", "String", 100),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("IGRPID", "Str(GRPID, 10)+Upper(Left(FNAME, 100))"),
            ("IGRPNAME", "Upper(GRPNAME)+Upper(Left(FNAME, 100))"),
            ("INAME", "Upper(FNAME)"),
            ("IVOLID", "Str(VOLID, 10)"),
            ("ICNTID", "Str(CNTRYID, 10)"),
            ("ICURID", "Str(CURRID, 10)"),
        ],
        constraints=[
            ("TableKey", "UID", "GOODS.IMODID"),
            ("GoodsKey", "UID", "MODID"),
        ],
        links=[
            ("CNTRYID", "COUNTRY", "IPRIMARY"),
            ("GRPID", "TGROUP", "IPRIMARY"),
            ("VOLID", "TVOLUME", "IPRIMARY"),
            ("CURRID", "CURREXCH", "IPRIMARY"),
        ],
    ),
    Table("PEOPLE", caption="справочник сотрудников", primarykey="UID", naturalkey="FSTNAME;SCNDNAME;LASTNAME", joinmode="keepexist",
        fields=[
            ("UID", "Integer"),
            ("FIRMID", "Integer"),
            ("FSTNAME", "String", 30),
            ("SCNDNAME", "String", 30),
            ("LASTNAME", "String", 30),
            ("PSPSER", "String", 10),
            ("PSPGIVE", "String", 200),
            ("PSPDATE", "Date"),
            ("PSPNUM", "String", 30),
            ("DUTID", "Integer"),
            ("TABNUM", "String", 50),
            ("ADDRESS", "String", 200),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("INAME", "Str(FIRMID, 10)+Upper(SCNDNAME)+Upper(FSTNAME)+Upper(LASTNAME)"),
            ("IDUT", "Str(DUTID, 10)"),
        ],
        constraints=[
            ("TableKey", "UID", "DOC.IPEPLEID"),
            ("TableKey", "UID", "FIRMREP.IPEOPLE"),
            ("DocKey", "UID", "TfmeDoc.PEOPLEID"),
        ],
        links=[
            ("FIRMID", "FIRM", "IPRIMARY"),
            ("DUTID", "DUTIES", "IPRIMARY"),
        ],
    ),
    Table("TGROUP", caption="справочник групп", primarykey="UID", naturalkey="FNAME", joinmode="keepexist",
        fields=[
            ("UID", "Integer"),
            ("FNAME", "String", 50),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("INAME", "Upper(FNAME)+Str(UID, 10)"),
        ],
        constraints=[
            ("TableKey", "UID", "MODEL.IGRPID"),
            ("TableKey", "UID", "GOODS.IGRPID"),
            ("GoodsKey", "UID", "GRPID"),
        ],
    ),
    Table("TMPLT", caption="архив шаблонов", joinmode="notused",
        fields=[
            ("UID", "Integer"),
            ("DOCTYPE", "Integer"),
            ("FLDNAME", "String", 16),
            ("FBODY", "Memo"),
        ],
        tags=[
            ("IPRIMARY", "Str(DOCTYPE, 10)+FLDNAME+Str(UID, 10)"),
        ],
    ),
    Table("TVOLUME", caption="справочник единиц измерения", primarykey="UID", naturalkey="FNAME", joinmode="keepexist",
        fields=[
            ("UID", "Integer"),
            ("FNAME", "String", 50),
            ("OKEI", "String", 50),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("INAME", "Upper(FNAME)+Str(UID, 10)"),
        ],
        constraints=[
            ("TableKey", "UID", "MODEL.IVOLID"),
            ("TableKey", "UID", "GOODS.IVOLID"),
            ("GoodsKey", "UID", "VOLID"),
        ],
    ),
    Table("DOCCRATE", caption="таблица курсов валют в документах", primarykey="DOCID;CURRID", joinmode="detail",
        fields=[
            ("DOCID", "Integer"),
            ("CURRID", "Integer"),
            ("RATE", "Float"),
        ],
        tags=[
            ("IDOC", "Str(DOCID, 10)+Str(CURRID, 10)"),
            ("ICURRID", "Str(CURRID, 10)+Str(DOCID, 10)"),
        ],
        links=[
            ("CURRID", "CURREXCH", "IPRIMARY"),
        ],
    ),
    Table("GOODSLST", joinmode="notused", memory=True,
        fields=[
            ("MODID", "Integer"),
            ("PRICE", "Float"),
            ("NDS", "Float"),
            ("NSP", "Boolean"),
            ("FCOUNT", "Float"),
            ("VOLID", "Integer"),
            ("GRPID", "Integer"),
            ("CNTRYID", "Integer"),
            ("GTD", "String", 50),
            ("CURRID", "Integer"),
            ("FKPRICE", "Float"),
            ("LCOUNT", "String", 50),
        ],
        links=[
            ("MODID", "MODEL", "IPRIMARY"),
            ("VOLID", "TVOLUME", "IPRIMARY"),
            ("GRPID", "TGROUP", "IPRIMARY"),
            ("CNTRYID", "COUNTRY", "IPRIMARY"),
            ("CURRID", "CURREXCH", "IPRIMARY"),
        ],
    ),
    Table("FIRMREP", caption="таблица служащих в фирмах", primarykey="FIRM;DOCFTYPE;REPFIELD", joinmode="detail",
        fields=[
            ("FIRM", "Integer"),
            ("DOCFTYPE", "Integer"),
            ("REPFIELD", "String", 50),
            ("FDUTCAPT", "String", 200),
            ("PEOPLE", "Integer"),
        ],
        tags=[
            ("IFIELD", "Str(FIRM, 10)+Str(DOCFTYPE, 10)+Upper(REPFIELD)+Upper(Left(FDUTCAPT, 50))+Str(PEOPLE, 10)"),
            ("IPEOPLE", "Str(PEOPLE, 10)"),
        ],
        links=[
            ("FIRM", "FIRM", "IPRIMARY"),
            ("PEOPLE", "PEOPLE", "IPRIMARY"),
        ],
    ),
    Table("USERDAT", caption="таблица сведений о пользователях", joinmode="notused",
        fields=[
            ("USERINFO", "String", 192),
        ],
    ),
    Table("CLASCODE", caption="таблица кодов бюджетной классификации", primarykey="UID", naturalkey="FNAME", joinmode="keepexist",
        fields=[
            ("UID", "Integer"),
            ("FNAME", "String", 100),
            ("FNOTE", "String", 100),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("INAME", "Upper(FNAME)+Str(UID, 10)"),
        ],
    ),
    Table("OKATCODE", caption="таблица кодов ОКАТО", primarykey="UID", naturalkey="FNAME", joinmode="keepexist",
        fields=[
            ("UID", "Integer"),
            ("FNAME", "String", 100),
            ("FNOTE", "String", 100),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("INAME", "Upper(FNAME)+Str(UID, 10)"),
        ],
    ),
    Table("DOCSEL", caption="DOCSEL", joinmode="notused",
        fields=[
            ("SESSION", "Integer"),
            ("FTYPE", "Integer"),
            ("DOC", "Integer"),
        ],
        tags=[
            ("IPRIMARY", "Str(SESSION, 10)+Str(FTYPE, 10)+Str(DOC, 10)"),
            ("IDOC", "Str(DOC, 10)"),
        ],
    ),
    Table("EXTREF", caption="EXTREF", joinmode="notused",
        fields=[
            ("FTABLE", "String", 8),
            ("FUID", "Integer"),
            ("FNAME", "String", 8),
            ("FREF", "Integer"),
        ],
        tags=[
            ("IFIELD", "FTABLE+Str(FUID, 10)+FNAME"),
            ("INAME", "FTABLE+FNAME+Str(FREF, 10)"),
        ],
    ),
    Table("PAYMENT", caption="Оплаты", primarykey="UID", joinmode="detail",
        fields=[
            ("UID", "Integer"),
            ("FDOC", "Integer"),
            ("FCOST", "Float"),
            ("FCURR", "Integer"),
            ("FDATE", "Date"),
            ("FDESC", "String", 200),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("IDOCDATE", "Str(FDOC, 10)+DTOS(FDATE)"),
            ("IDOCCURR", "Str(FDOC, 10)+Str(FCURR, 10)"),
        ],
        links=[
            ("FCURR", "CURREXCH", "IPRIMARY"),
        ],
    ),
    Table("PAYCODE", caption="коды классификации", primarykey="UID", joinmode="detail",
        fields=[
            ("UID", "Integer"),
            ("FDOC", "Integer"),
            ("GLAVA", "String", 3),
            ("RAZDEL", "String", 4),
            ("STATIA", "String", 7),
            ("VID", "String", 3),
            ("KOD_FP", "String", 3),
            ("E_KLASS", "String", 6),
            ("NUM_BO", "String", 10),
            ("MON_FIN", "String", 2),
            ("SUM_STR", "Float"),
            ("FOUND_P", "String", 40),
            ("FORMED", "String", 200),
            ("KKIVNF", "String", 20),
            ("KKIVF", "String", 20),
            ("KDOH", "String", 20),
            ("ADD_KLASS", "String", 20),
            ("KOD_FIN", "String", 1),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("IDOC", "Str(FDOC, 10)+Str(UID, 10)"),
        ],
        links=[
            ("FDOC", "DOC", "IPRIMARY"),
        ],
    ),
    Table("BANK", caption="Справочник банков", joinmode="notused",
        fields=[
            ("UID", "Integer"),
            ("VKEY", "String", 8),
            ("REAL", "String", 4),
            ("PZN", "String", 2),
            ("UER", "String", 1),
            ("RGN", "String", 2),
            ("IND", "String", 6),
            ("TNP", "String", 1),
            ("NNP", "String", 25),
            ("ADR", "String", 30),
            ("RKC", "String", 9),
            ("NAMEP", "String", 40),
            ("NAMEN", "String", 18),
            ("NEWNUM", "String", 9),
            ("NEWKS", "String", 9),
            ("PERMFO", "String", 6),
            ("SROK", "String", 2),
            ("AT1", "String", 7),
            ("AT2", "String", 7),
            ("TELEF", "String", 25),
            ("REGN", "String", 9),
            ("OKPO", "String", 8),
            ("DT_IZM", "Date"),
            ("P", "String", 1),
            ("CKS", "String", 6),
            ("KSNP", "String", 20),
            ("NAMEB", "String", 150),
            ("CH_B", "Boolean"),
            ("VKEY_B", "String", 16),
        ],
        tags=[
            ("IPRIMARY", "Str(UID, 10)"),
            ("IKEY", "VKEY_B"),
            ("IBIK", "Upper(NEWNUM)"),
            ("ICORDEP", "Upper(KSNP)"),
            ("INAME", "Upper(NAMEB)"),
        ],
    ),
]

DOCUMENTS = [
    Document("TfmeDoc", final=False,
        links=[
            ("FIRM", "FIRM", "IPRIMARY"),
            ("PARTNER", "FIRM", "IPRIMARY"),
            ("PEOPLEID", "PEOPLE", "IPRIMARY"),
        ],
    ),
    Document("TfmePayOrder", "платежных поручений"),
    Document("TfmeInWarrant", "приходных ордеров"),
    Document("TfmeOutWarrant", "расходных ордеров"),
    Document("TfmeSchet", "счетов"),
    Document("TfmeNaklad", "накладных"),
    Document("TfmeFactura", "счетов-фактур"),
    Document("TfmeAttorney", "доверенностей"),
    Document("TfmePriceList", "прайс-листов"),
    Document("TfmePriceLabels", "ценников"),
    Document("TfmeAdvert", "объявлений на взнос наличными"),
    Document("TfmeCashPay", "извещений"),
    Document("TfmeAct", "актов выполненных работ"),
    Document("TfmeAdvPay", "авансовых отчетов"),
    Document("TfmePayReq", "платежных требований"),
    Document("TfmeWrCheck", "товарных чеков"),
    Document("TfmeContract", "договоров"),
]


def escape(text):
    out = []
    for ch in text:
        if ord(ch) < 32 or ch in "\"&',<>[]":
            out.append("&#x%02X;" % ch.encode("cp1251")[0])
        else:
            out.append(ch)
    return "".join(out)


class Writer:
    def __init__(self):
        self.lines = []

    def tag(self, level, name, attrs, children=None):
        """One element; `children` is a function writing them, or None."""
        text = "".join(' %s="%s"' % (k, escape(v).replace('"', '""')) for k, v in attrs if v != "")
        indent = " " * level
        if children is None:
            self.lines.append("%s<%s%s/>" % (indent, name, text))
        else:
            self.lines.append("%s<%s%s>" % (indent, name, text))
            children(level + 1)
            self.lines.append("%s</%s>" % (indent, name))

    def group(self, level, name, items, write_item):
        """A container element; written empty ("<name/>") without items."""
        if not items:
            self.tag(level, name, [])
        else:
            self.tag(level, name, [], lambda lv: [write_item(lv, item) for item in items])


def flag(value):
    return "1" if value else "0"


def write_links(w, level, links):
    w.group(level, "links", links,
            lambda lv, l: w.tag(lv, "link", [("field", l[0]), ("table", l[1]), ("key", l[2])]))


def write_table(w, level, t):
    def content(lv):
        w.group(lv, "fielddefs", t.fields, lambda lv2, f: w.tag(lv2, "fielddef", [
            ("name", f[0]), ("type", f[1]), ("size", str(f[2]) if len(f) > 2 else "")]))
        w.group(lv, "tagdefs", t.tags, lambda lv2, g: w.tag(lv2, "tagdef", [
            ("name", g[0]), ("expression", g[1]), ("filter", TAG_FILTER), ("unique", "0"),
            ("descending", flag(len(g) > 2 and g[2]))]))
        w.group(lv, "constraints", t.constraints, lambda lv2, c: w.tag(lv2, "constraint", [
            ("kind", c[0]), ("field", c[1]), ("key", c[2])]))
        if t.links:
            write_links(w, lv, t.links)
        if t.details:
            w.group(lv, "details", t.details, lambda lv2, d: w.tag(lv2, "detail", [
                ("field", d[0]), ("table", d[1]), ("detailkey", d[2]), ("key", d[3])]))

    w.tag(level, "tabledef", [
        ("name", t.name), ("caption", t.caption), ("primarykey", t.primarykey),
        ("naturalkey", t.naturalkey), ("joinmode", t.joinmode),
        ("type", "memory" if t.memory else "")], content)


def write_document(w, level, d):
    attrs = [("class", d.cls), ("archivecaption", d.archivecaption), ("final", flag(d.final))]
    w.tag(level, "document", attrs,
          (lambda lv: write_links(w, lv, d.links)) if d.links else None)


def render():
    w = Writer()
    w.lines.append('<?xml version="1.0" encoding="Windows-1251"?>')
    w.tag(0, "metadata", [("version", str(VERSION))], lambda lv: [
        w.group(lv, "tabledefs", TABLES, lambda lv2, t: write_table(w, lv2, t)),
        w.group(lv, "documents", DOCUMENTS, lambda lv2, d: write_document(w, lv2, d)),
    ])
    return "".join(line + "\r\n" for line in w.lines).encode("cp1251")


def main():
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "metadata.xml")
    data = render()
    if sys.argv[1:] == ["--check"]:
        with open(target, "rb") as f:
            if f.read() != data:
                sys.exit("metadata.xml differs from make_metadata.py: run make_metadata.py")
        return
    tmp = target + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, target)


if __name__ == "__main__":
    main()
